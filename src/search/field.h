// A one-row text field typed in place, as the criteria form and the save-as prompt
// have them: typing overwrites (there is no insert mode), Left and Right move within
// the text and just behind it, Del removes the character under the cursor and
// Backspace the one before it (at the first position the one under it).
#pragma once

struct TekstFelt {
    char* Tekst;   // zero behind the text, all the way to Max
    int Max;       // the most characters the field takes
    int Kolonne;   // window column of the field's first character
    int Raekke;    // window row of the field
    int PosNr = 0; // the edit position, never past the end of the text
};

// Acts on one key code in the field: an accepted character (Godkendt) is written
// at the cursor and stored when PosNr < Max; Left, Right, Del and Backspace edit.
// true when the key is one of these (whether or not it changed anything).
bool RedigerFelt(TekstFelt& Felt, int x, bool (*Godkendt)(int));
