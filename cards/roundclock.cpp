/*
 * Turns a deck position into its round clock text, restarting the table each round.
 */
#include "cards/roundclock.h"

#include "cards/rules.h"

QString clockText(int facCount)
{
    if (!isCardNumber(facCount))
        return QString();
    // Position 51 gives index (51-1) % 50 = 0, so round two starts again at "2:57".
    const std::string_view text = kRoundClock[std::size_t((facCount - 1) % kRoundLength)];
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}
