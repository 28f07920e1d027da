#!/usr/bin/python3
"""Builds the program's icon font "QERN" from the Material Design icons that
Debian ships (fonts-material-design-icons-iconfont, Apache-2.0).

The program draws single-character icons, up to three stacked on each other,
so every icon keeps the source's square design box: one advance width, the
icon centred, identical metrics. The digits 0-9 (counts drawn on round
buttons) are the figures of the source's numbered icons, cut out of their
frames, all of one height and half an em wide, so a count of two digits
takes the room of one icon. The font is committed; run this only to change
the set of glyphs:

    sudo apt-get install fonts-material-design-icons-iconfont python3-fonttools
    /usr/bin/python3 scripts/build-icon-font.py

It writes src/components/controls/resources/QERN.ttf and the table
src/components/controls/resources/QERN-glyphs.md.
"""
import os
import re
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

SOURCE_FONT = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"
SOURCE_CSS = "/usr/share/fonts-material-design-icons-iconfont/css/material-design-icons.css"
SOURCE_NAME = "Material Design icons (fonts-material-design-icons-iconfont)"
SOURCE_LICENCE = "Apache-2.0"

# character, icon of the source, what the program means by it
GLYPHS = [
    ("C", "circle", "round button background"),
    ("p", "square", "square tile behind side-bar, header and tool buttons"),
    ("h", "check_box_outline_blank", "empty check box; frame of a tile"),
    ("U", "check", "checked, done"),
    ("%", "close", "failed"),
    ("c", "add", "add"),
    ("#", "more_horiz", "more..."),
    ("Z", "swap_horiz", "replace"),
    ("$", "autorenew", "replace, armed"),
    ("q", "info", "information"),
    ("t", "delete", "remove, delete"),
    ("z", "photo_camera", "photos"),
    ("D", "schedule", "schedules, time"),
    ("M", "link", "controlled items"),
    ("T", "arrow_back", "back"),
    ("G", "arrow_back_ios", "previous"),
    ("H", "arrow_forward_ios", "next"),
    ("O", "lock", "locked"),
    ("L", "notes", "notes"),
    ("P", "text_snippet", "text note"),
    ("o", "task_alt", "case complete"),
    ("F", "checklist", "orphan checklist"),
    ("-", "rule", "exit checklist"),
    ("A", "fact_check", "measure qualifications"),
    ("W", "content_copy", "clone, proposals"),
    ("x", "receipt_long", "material list"),
    ("w", "folder_open", "view file, new file"),
    ("b", "note_add", "new file"),
    ("a", "person", "account"),
    ("s", "sync", "synchronize"),
    ("k", "contacts", "client information"),
    ("r", "format_list_bulleted", "inventory, view list"),
    ("I", "directions", "directions"),
    ("B", "edit", "view or edit, drawings"),
    ("e", "room", "area on a drawing"),
    ("X", "open_with", "move an area"),
    ("[", "touch_app", "view, select"),
    ("Q", "undo", "undo"),
    ("&", "draw", "pen"),
    ("=", "description", "document"),
    ("v", "filter_none", "several of an area (hollow: the count is written inside)"),
    ("N", "fiber_manual_record", "status dot"),
    ("u", "search", "search"),
]

# Icons drawn with a text over them, moved so their hollow sits on the em's
# middle where the text is centred: character -> (scale about the middle,
# shift right and up in 24ths of the em, applied after scaling).
RECENTRED = {
    "v": (0.9, -2 * 0.9, -2 * 0.9),  # the front square's inside, 2/24 right and up of the middle
}

# digit, icon of the source whose figure it is, and the box the figure sits in
# within that icon (only contours wholly inside it are taken; None: every contour)
FILTER_FIGURE = (150, 150, 447, 447)  # inside the front square of "filter_N"
DIGITS = [("0", "exposure_zero", None)] + [(str(n), "filter_%d" % n, FILTER_FIGURE) for n in range(1, 10)]
DIGIT_HEIGHT = 288  # of the 512 em: a count reads at the size of the icons' detail
DIGIT_ADVANCE = 256  # half an em: two digits take the room of one icon


def contours_of(source_glyphs, glyph_name):
    """The glyph's outlines, one recording and bounding box per contour."""
    recording = RecordingPen()
    source_glyphs[glyph_name].draw(recording)
    result, current = [], []
    for operator, operands in recording.value:
        current.append((operator, operands))
        if operator in ("closePath", "endPath"):
            points = [point for _, args in current for point in args]
            xs, ys = [p[0] for p in points], [p[1] for p in points]
            result.append((current, (min(xs), min(ys), max(xs), max(ys))))
            current = []
    return result


def digit_glyph(source_glyphs, glyph_name, figure_box):
    """The figure of a numbered icon, scaled to DIGIT_HEIGHT, centred in its advance and on the em's middle."""
    parts = [(c, b) for c, b in contours_of(source_glyphs, glyph_name)
             if figure_box is None or (b[0] >= figure_box[0] and b[1] >= figure_box[1]
                                       and b[2] <= figure_box[2] and b[3] <= figure_box[3])]
    if not parts:
        sys.exit("no figure found in %r" % glyph_name)
    x0 = min(b[0] for _, b in parts)
    y0 = min(b[1] for _, b in parts)
    x1 = max(b[2] for _, b in parts)
    y1 = max(b[3] for _, b in parts)
    scale = DIGIT_HEIGHT / (y1 - y0)
    dx = DIGIT_ADVANCE / 2 - (x0 + x1) / 2 * scale
    dy = 256 - (y0 + y1) / 2 * scale
    pen = TTGlyphPen(None)
    transformed = TransformPen(pen, (scale, 0, 0, scale, dx, dy))
    for contour, _ in parts:
        for operator, operands in contour:
            getattr(transformed, operator)(*operands)
    glyph = pen.glyph()
    glyph.recalcBounds(None)
    return glyph


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = os.path.join(here, "..", "src", "components", "controls", "resources")
    source = TTFont(SOURCE_FONT)
    css = open(SOURCE_CSS, encoding="utf-8").read()
    codepoints = {name: int(cp, 16) for name, cp in
                  re.findall(r'material-icons\.([a-z0-9_]+):before \{\s*content: "\\([0-9a-f]+)"', css)}
    cmap = source.getBestCmap()
    source_glyphs = source.getGlyphSet()
    upem = source["head"].unitsPerEm

    glyph_order = [".notdef", "space"]
    char_map = {0x20: "space"}
    glyphs = {}
    metrics = {}

    empty = TTGlyphPen(None).glyph()
    glyphs[".notdef"] = empty
    glyphs["space"] = TTGlyphPen(None).glyph()
    metrics[".notdef"] = (upem, 0)
    metrics["space"] = (upem, 0)

    seen = set()
    for char, icon, _ in GLYPHS:
        if char in seen:
            sys.exit("character %r listed twice" % char)
        seen.add(char)
        if icon not in codepoints or codepoints[icon] not in cmap:
            sys.exit("icon %r is not in the source font" % icon)
        name = "icon%04X" % ord(char)
        pen = TTGlyphPen(source_glyphs)
        if char in RECENTRED:
            scale, right, up = RECENTRED[char]
            middle, unit = upem / 2, upem / 24
            source_glyphs[cmap[codepoints[icon]]].draw(TransformPen(
                pen, (scale, 0, 0, scale, middle * (1 - scale) + right * unit, middle * (1 - scale) + up * unit)))
        else:
            source_glyphs[cmap[codepoints[icon]]].draw(pen)
        glyph = pen.glyph()
        glyph.recalcBounds(None)
        glyphs[name] = glyph
        metrics[name] = (upem, getattr(glyph, "xMin", 0))
        glyph_order.append(name)
        char_map[ord(char)] = name

    for char, icon, figure_box in DIGITS:
        if char in seen:
            sys.exit("character %r listed twice" % char)
        seen.add(char)
        if icon not in codepoints or codepoints[icon] not in cmap:
            sys.exit("icon %r is not in the source font" % icon)
        name = "digit%s" % char
        glyph = digit_glyph(source_glyphs, cmap[codepoints[icon]], figure_box)
        glyphs[name] = glyph
        metrics[name] = (DIGIT_ADVANCE, getattr(glyph, "xMin", 0))
        glyph_order.append(name)
        char_map[ord(char)] = name

    fb = FontBuilder(upem, isTTF=True)
    fb.setupGlyphOrder(glyph_order)
    fb.setupCharacterMap(char_map)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics(metrics)
    # The design box is the em square above the baseline, as in the source.
    fb.setupHorizontalHeader(ascent=upem, descent=0)
    fb.setupNameTable({
        "familyName": "QERN",
        "styleName": "Regular",
        "uniqueFontIdentifier": "QERN icon font",
        "fullName": "QERN",
        "psName": "QERN-Regular",
        "version": "Version 1.0",
        "copyright": "Icons: Material Design icons by Google, Apache License 2.0",
        "licenseDescription": "Apache License, Version 2.0",
    })
    fb.setupOS2(sTypoAscender=upem, sTypoDescender=0, usWinAscent=upem, usWinDescent=0)
    fb.setupPost()
    fb.save(os.path.join(out_dir, "QERN.ttf"))

    with open(os.path.join(out_dir, "QERN-glyphs.md"), "w", encoding="utf-8") as table:
        table.write("# Icon font QERN\n\n")
        table.write("Built by scripts/build-icon-font.py from %s, licence %s.\n" % (SOURCE_NAME, SOURCE_LICENCE))
        table.write("Every icon has the same square design box (advance = em, ascent = em, descent 0), so\n")
        table.write("glyphs drawn over each other in one rectangle line up. The digits 0-9 are the figures\n")
        table.write("of the numbered icons named below, half an em wide, centred on the em's middle.\n\n")
        table.write("| character | meaning | source icon | licence |\n|---|---|---|---|\n")
        for char, icon, meaning in GLYPHS:
            shown = char.replace("|", "\\|")
            table.write("| `%s` | %s | %s | %s |\n" % (shown, meaning, icon, SOURCE_LICENCE))
        for char, icon, _ in DIGITS:
            table.write("| `%s` | digit %s (counts) | figure of %s | %s |\n" % (char, char, icon, SOURCE_LICENCE))


if __name__ == "__main__":
    main()
