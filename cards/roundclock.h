#pragma once
// The round clock: the clock text after the k-th timed card of a deck, from the table in
// cards/rules.h.

#include <QString>

// The text for deck position facCount 1..kDeckSize ("2:57" ... "0:00"); a null QString
// outside.
QString clockText(int facCount);
