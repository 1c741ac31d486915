#pragma once
// The game's rules, in one place: how many cards a deck holds, how many of them make a round,
// what the round clock shows, and the Killer Instinct countdown's values. Everything else is
// made from these: the deck and its draws, the data file's bound, the clock, the end of a
// round. A card's fields are the other half of the rules: their table is cards/facfields.h.

#include <array>
#include <string_view>

// The numbered cards of a deck, 1..kDeckSize: the deck's positions and the cards' numbers.
inline constexpr int kDeckSize = 100;

// The timed cards of one round: the bell rings on every kRoundLength-th card of a deck.
inline constexpr int kRoundLength = 50;

// The clock before the first timed card of a round.
inline constexpr std::string_view kStartClock = "3:00";

// The clock after the k-th timed card of a round, k = 1..kRoundLength. The steps are uneven
// on purpose (2:51 -> 2:46, 2:40 -> 2:33) and must stay as they are.
inline constexpr auto kRoundClock = std::to_array<std::string_view>(
    {"2:57", "2:54", "2:51", "2:46", "2:43", "2:40", "2:33", "2:29", "2:25", "2:21",
     "2:18", "2:15", "2:12", "2:09", "2:05", "2:01", "1:57", "1:53", "1:49", "1:45",
     "1:42", "1:39", "1:36", "1:32", "1:28", "1:25", "1:22", "1:19", "1:16", "1:13",
     "1:10", "1:07", "1:04", "1:00", "0:56", "0:52", "0:48", "0:45", "0:42", "0:38",
     "0:34", "0:30", "0:27", "0:24", "0:20", "0:16", "0:12", "0:08", "0:04", "0:00"});
static_assert(kRoundClock.size() == kRoundLength, "one clock text for each timed card of a round");
static_assert(kDeckSize % kRoundLength == 0, "a deck is whole rounds");

// The clock once a round's last timed card is out: from then on Flip deals non-timed cards.
inline constexpr std::string_view kEndClock = kRoundClock.back();

// The round a game starts in, as its label shows it.
inline constexpr std::string_view kFirstRound = "1";

// The values a Killer Instinct countdown may start from, 1..kKillerInstinctTop.
inline constexpr int kKillerInstinctTop = 10;

// Whether n is a card's number, which is also a position in the deck: 1..kDeckSize.
constexpr bool isCardNumber(int n)
{
    return n >= 1 && n <= kDeckSize;
}

// Whether the timed card at deck position facCount is the last of its round: the one that
// rings the bell.
constexpr bool endsRound(int facCount)
{
    return isCardNumber(facCount) && facCount % kRoundLength == 0;
}
