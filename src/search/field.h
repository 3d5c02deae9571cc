// A one-row text field typed in place, as the criteria form and the save-as prompt
// have them: typing overwrites (there is no insert mode), Left and Right move within
// the text and just behind it, Del removes the character under the cursor and
// Backspace the one before it (at the first position the one under it).
#pragma once

struct TextField {
    char* text;     // zero behind the text, all the way to Max
    int max;        // the most characters the field takes
    int column;     // window column of the field's first character
    int row;        // window row of the field
    int pos_no = 0; // the edit position, never past the end of the text
};

// Acts on one key code in the field: an accepted character (accepted) is written
// at the cursor and stored when pos_no < Max; Left, Right, Del and Backspace edit.
// true when the key is one of these (whether or not it changed anything).
bool edit_field(TextField& field, int x, bool (*accepted)(int));
