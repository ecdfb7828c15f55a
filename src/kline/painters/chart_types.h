#pragma once
// The letters of the market profile: bars 0..25 'A'..'Z', 26..51 'a'..'z',
// 52..61 '0'..'9', and '9' for every later bar.
char GetProfileLetter(int n);
