// The criteria of a search: field 0 the railway administration, fields 1-3 the
// keywords; a criterion is given when its field is not empty.
#pragma once

inline constexpr int AntSogeOrd = 4;
inline constexpr int SogeOrdLaengde = 50; // 49 characters and the closing zero
using SogeKriterier = const char (*)[SogeOrdLaengde];

// The characters a criterion may hold, by key code: letters, digits, the Danish
// letters, # and the byte 207; never a space.
bool GodkendtSogeTegn(int x);
