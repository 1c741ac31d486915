// Times the two card-data steps a player waits on: reading the bundled deck and a shuffle.
// Prints the median of many single runs (the median shrugs off a scheduler hiccup).

#include "cards/deck.h"
#include "cards/facreader.h"
#include "cards/messageservice.h"
#include "platform/regularfile.h"
#include "platform/systemrandomsource.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Counts the messages instead of showing them, so main can tell a clean read (none shown) from one
// that reported a problem.
class CountingMessages : public MessageService
{
  public:
    int shown = 0;
    void showMessage(const QString&, const QString&) override { ++shown; }
};

// Times each call on its own with the steady clock and returns the middle time in microseconds;
// runs must be at least 1, or the index below reads an empty vector.
template <typename Step> double medianMicroseconds(int runs, Step step)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    times.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        step();
        const auto end = Clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    // Only the middle element needs its sorted place, so nth_element is enough; for an even count
    // it takes the upper middle, for example index 1000 of 2000, with no averaging.
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[runs / 2];
}

} // namespace

int main()
{
    GameData data;
    CountingMessages messages;
    const QString deckFile = QStringLiteral(QOR_DECK_FILE);

    // The same data and messages serve all 2000 reads, so the check below sees every message shown
    // across them.
    const double read =
        medianMicroseconds(2000, [&] { readFACs(data, messages, regularFiles(), deckFile); });
    if (messages.shown != 0 || data.facsRead != 100) {
        std::fprintf(stderr, "the bundled deck did not read cleanly\n");
        return 1;
    }

    SystemRandomSource random;
    // Runs after the check, so only a deck that read as 100 cards is shuffled; each shuffle starts
    // from the order the previous one left.
    const double shuffle = medianMicroseconds(20000, [&] { shuffleDeck(data.deck, random); });

    std::printf(
        "readFACs, bundled deck of 100 cards: median %.1f us over 2000 reads (goal < 100 us)\n",
        read);
    std::printf("shuffleDeck: median %.2f us over 20000 shuffles (goal < 10 us)\n", shuffle);
    return 0;
}
