import QtQuick
import Kavro.Foundation

// A page with every foundation widget, for looking at.
Rectangle {
    id: page
    width: 1180
    height: 1060
    color: Theme.surface

    property var measured: []
    property var symbols: ["mic", "plus", "star", "flag", "leaf", "play.fill", "lock", "clock", "house", "phone",
        "heart", "xmark", "pause.fill", "trash", "folder", "person", "hammer", "circle", "person.2", "person.3",
        "doc.text", "checklist", "hourglass", "exclamationmark.triangle.fill", "checkmark", "briefcase",
        "chart.bar", "lightbulb", "megaphone", "building.2", "book.closed", "arrow.right", "chevron.down",
        "pause.circle.fill", "minus.circle", "speaker.slash", "eurosign.circle", "arrow.clockwise",
        "checkmark.circle.fill", "arrow.down.circle", "brain.head.profile", "questionmark.circle.fill",
        "tray.and.arrow.down.fill", "slider.horizontal.3", "text.magnifyingglass", "character.book.closed",
        "chevron.up.chevron.down", "bubble.left.and.bubble.right.fill", "calendar", "chevron.right",
        "chevron.up", "arrowtriangle.right.fill", "stop.fill", "person.wave.2", "questionmark", "timer"]

    function run(text, x, w, size, tone, weight, extra) {
        var r = { icon: "", text: text, size: size, icon_size: 0, icon_weight: 0, tone: tone,
                  weight: weight, width: w, x: x, marked: false, tabular: false }
        for (var k in extra) r[k] = extra[k]
        return r
    }

    // Palette
    Column {
        x: 24; y: 20; spacing: 6
        Title { text: "Theme"; size: 22; width: natural_width }
        Grid {
            columns: 2; rowSpacing: 4; columnSpacing: 8
            Repeater {
                model: ["ink", "secondary", "accent", "accent_pressed", "accent_deep", "border", "line",
                        "faint", "tint", "surface", "card", "highlight", "hover", "label"]
                Row {
                    required property string modelData
                    spacing: 6
                    Rectangle { width: 28; height: 16; radius: 4; color: Theme[modelData]; border.width: 1; border.color: Theme.line }
                    Body { text: modelData; size: 12; color: Theme.secondary; width: 96 }
                }
            }
        }
        Row {
            spacing: 4
            Repeater {
                model: 6
                Rectangle { required property int index; width: 22; height: 10; radius: 3; color: Theme.speaker_color(index - 1) }
            }
        }
    }

    // Texts
    Column {
        x: 300; y: 20; spacing: 6
        Title { text: "Texts"; size: 22; width: natural_width }
        Body { text: "Body 14 regular: Decisions, actions and open questions."; width: natural_width }
        Body { text: "Body 13 semibold in the secondary colour"; size: 13; weight: Theme.semibold; color: Theme.secondary; width: natural_width }
        Body { text: "Body 12 medium, accent"; size: 12; weight: Theme.medium; color: Theme.accent; width: natural_width }
        Body { text: "An eliding body that is far too long for its box"; width: 220; overflow: Text.ElideRight }
        Title { text: "Title 28: Weekly planning"; size: 28; width: natural_width }
        Title { text: "Title 17 in Familjen Grotesk"; width: natural_width }
        Row {
            spacing: 12
            Digits { text: "12:30"; size: 13; weight: 600; width: natural_width }
            Digits { text: "1:04:59"; size: 13; weight: 500; width: natural_width }
            Digits { text: "11:11"; size: 13; width: natural_width }
            Body { text: "11:11 (proportional)"; size: 13; width: natural_width }
        }
        SectionLabel { text: "Folders · Straße"; width: natural_width }
        Hint { width: 320; text: "New recordings only: one you filed or took out by hand is never moved. When several folders match, the first in the sidebar wins." }
        Paragraph { width: 320; size: 13; color: Theme.secondary; text: "A paragraph with the last-word rule on, so that the final word never stands alone on its line at this width." }
        Paragraph { width: 320; max_lines: 2; text: "A paragraph cut to two lines: the rest of this long text does not show and the second line ends in an ellipsis because it cannot fit." }
        SystemText { text: "System text 13 px, weight 460: Move to Trash"; width: natural_width }
        SettingsText { text: "Settings text: How kavro reaches Claude"; width: text_width }
        SettingsText { text: "Startup"; weight: 700; width: text_width }
    }

    // Lines and titles
    Column {
        x: 760; y: 20; spacing: 10
        Title { text: "Lines"; size: 22; width: natural_width }
        LineStack {
            width: 380; height: 60
            lines: [
                { size: 14, y: 0, runs: [page.run("Plain text, ", 0, 78, 14, 0, 400, {}),
                                         page.run("bold", 78, 30, 14, 0, 700, {}),
                                         page.run(" and accent", 108, 76, 14, 2, 400, {})] },
                { size: 14, y: 21, runs: [page.run("", 0, 16, 14, 1, 400, { icon: "questionmark.circle.fill", icon_size: 13, icon_weight: 500 }),
                                          page.run("a ticked action", 20, 100, 14, 1, 400, { marked: true }),
                                          page.run("12:30", 128, 36, 12, 2, 500, { tabular: true })] }
            ]
        }
        Rectangle {
            width: 380; height: 80; color: Theme.card
            LineStack { width: 380; lines: page.measured }
        }
        WavyTitle { width: 380; lead: "Weekly"; accent: "planning call"; wave_x: 105; wave_width: 175 }
        PageTitle { lead: "My "; accent: "actions" }
        PageTitle { lead: "Who was "; accent: "speaking?"; size: 24 }
    }

    // Icons
    Column {
        x: 24; y: 470; spacing: 8
        Title { text: "Icons"; size: 22; width: natural_width }
        Grid {
            columns: 14; spacing: 6
            Repeater {
                model: page.symbols
                Rectangle {
                    required property string modelData
                    required property int index
                    width: 26; height: 26; radius: 6
                    color: Theme.card; border.width: 1; border.color: Theme.line
                    Icon { anchors.fill: parent; name: parent.modelData; size: 13; weight: 500
                           color: parent.index % 3 === 1 ? Theme.accent : parent.index % 3 === 2 ? Theme.secondary : Theme.ink }
                }
            }
        }
        Row {
            spacing: 16
            IconLabel { icon: "checkmark"; text: "done"; size: 13; color: Theme.secondary; width: natural_width }
            IconLabel { icon: "slider.horizontal.3"; text: "Edit folder"; size: 13; width: natural_width }
            Rectangle {
                width: 170; height: 30; radius: 15; color: Theme.accent
                IconLabel { x: 14; y: 7; icon: "stop.fill"; text: "Stop and process"; size: 13; weight: 600; color: Theme.card; width: natural_width }
            }
        }
    }

    // Controls
    Column {
        x: 520; y: 470; spacing: 12
        Title { text: "Controls"; size: 22; width: natural_width }
        Row {
            spacing: 18
            Item { width: 60; height: 20; HoverFill { on: true } Body { text: "Hovered"; size: 13; width: natural_width } }
            LinkButton { text: "Show all" }
            LinkButton { text: "Add a word"; icon: "plus"; color: Theme.secondary; weight: 600 }
            LinkButton { text: "Disabled"; enabled: false }
        }
        SearchField { width: 300 }
        SearchField { width: 300; text: "weekly plan"; placeholder: "Search the dictionary" }
        Row {
            spacing: 20
            Spinner { }
            Spinner { width: 16; height: 16 }
            Spinner { width: 12; height: 12 }
            Item { width: 30; height: 40; ResizeHandle { x: 14; height: 40; total_width: 600 } }
        }
        Rectangle {
            width: 420; height: 170; radius: 10; color: "#ffffff"; border.width: 1; border.color: "#1a000000"
            RowTitle { x: 12; y: 9; width: 120; height: 22; text: "Folder" }
            PushButton { x: 140; y: 9; text: "Choose…" }
            RowTitle { x: 12; y: 45; width: 200; height: 22; text: "/home/someone/kavro/library/data"; alignment: Text.AlignRight; overflow: Text.ElideRight }
            PushButton { x: 220; y: 45; text: "Check Now"; enabled: false }
            PushButton { x: 12; y: 84; text: "Allow Calendar Access" }
            // Wrapped settings texts on a tint that shows their boxes: one at
            // its own text width stays on one line.
            Rectangle {
                x: 12; y: 120; color: Theme.tint; width: fit.width; height: fit.height
                SettingsText { id: fit; text: "Pocket API key"; wrap: Text.WordWrap; width: text_width; height: text_height }
            }
            Rectangle {
                x: 140; y: 120; color: Theme.tint; width: narrow.width; height: narrow.height
                SettingsText { id: narrow; text: "Process new recordings from Sound Recorder automatically"
                               wrap: Text.WordWrap; width: 200; height: text_height }
            }
        }
    }
}
