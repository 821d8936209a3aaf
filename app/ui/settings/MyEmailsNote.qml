import QtQuick

// Under the e-mail field: the calendar accounts' addresses are known.
NoteRow {
    objectName: "emails_note"
    text: "Your calendar accounts are known already: add any other address you get invites at."
}
