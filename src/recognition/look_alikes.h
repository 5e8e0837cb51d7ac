#pragma once

#include <optional>
#include <string>
#include <vector>

// Keys that the matcher cannot tell apart: one key's learned train, or any stretch of it, agrees
// with another key's samples under the tolerance, so presses of the one can run the other (an
// equal train, a tail, a prefix, or a train close enough). The caller holds g_libraryLock
// (shared at least).

struct LookAlike {
    int key = 0;
    int other = 0;
    // The largest tolerance, in percent, under which the two are told apart; presses of either
    // can run the other from the next percent on.
    int apartUpTo = 0;
};

// Key k and the other key whose samples come closest to it, in either direction; none when the
// library has no other key with samples.
std::optional<LookAlike> ClosestKey(int k);

// Every pair of keys that the tolerance cannot tell apart, in key order.
std::vector<LookAlike> LookAlikesAt(int tolerance);

// The largest tolerance under which every pair of keys is told apart; none with fewer than two
// keys.
std::optional<int> ToleranceTellingAllApart();

// For people: "below 22 % they are told apart", or "no tolerance tells them apart".
std::string ApartText(int apartUpTo);

// For people: "Looks like "Play" at 35 %: below 22 % they are told apart"; empty when key k is
// told apart from every other key at the tolerance.
std::string LookAlikeNote(int k, int tolerance);
