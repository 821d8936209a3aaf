import QtQuick

// The window's one word-correction pop-over, 400 wide; the correction panel
// goes in its slot and closes it through close().
Popover {
    width: 400
}
