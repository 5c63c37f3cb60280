#!/usr/bin/env python3
"""Cuts the page's two fonts down to the letters the game can show, for a smaller download.

    python3 scripts/web_fonts.py --out DIR FONT.ttf [FONT.ttf ...]

Keeps Latin (Basic, Latin-1, Extended-A), Cyrillic, general punctuation, currency signs and
arrows: every text of the game's content and code, with room to spare; any other letter is drawn
as "?" as before. The kept glyphs must come out exactly as they were (outlines, advance widths,
side bearings, the font's ascent, descent, line gap and units per em: what the atlas reads), or
the script fails. Needs fontTools (Debian's python3-fonttools).
"""
import argparse
import os
import sys

KEPT = [(0x20, 0x7E), (0xA0, 0x17F), (0x400, 0x4FF), (0x2000, 0x206F), (0x20A0, 0x20CF), (0x2190, 0x21FF),
        (0xFFFD, 0xFFFD)]


def codepoints():
    out = []
    for lo, hi in KEPT:
        out.extend(range(lo, hi + 1))
    return out


def check_same(original, cut, wanted):
    """The kept letters draw and measure as in the original font."""
    for table, fields in (("head", ("unitsPerEm",)), ("hhea", ("ascent", "descent", "lineGap"))):
        for f in fields:
            a, b = getattr(original[table], f), getattr(cut[table], f)
            if a != b:
                raise SystemExit("web_fonts: %s.%s changed from %s to %s" % (table, f, a, b))
    ocmap, ccmap = original.getBestCmap(), cut.getBestCmap()
    oglyf, cglyf = original["glyf"], cut["glyf"]
    for cp in wanted:
        if cp not in ocmap:
            continue
        if cp not in ccmap:
            raise SystemExit("web_fonts: U+%04X was lost" % cp)
        on, cn = ocmap[cp], ccmap[cp]
        if original["hmtx"][on] != cut["hmtx"][cn]:
            raise SystemExit("web_fonts: the metrics of U+%04X changed" % cp)
        oc, _, _ = oglyf[on].getCoordinates(oglyf)
        cc, _, _ = cglyf[cn].getCoordinates(cglyf)
        if list(oc) != list(cc):
            raise SystemExit("web_fonts: the outline of U+%04X changed" % cp)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("fonts", nargs="+")
    args = parser.parse_args()
    try:
        from fontTools import subset
        from fontTools.ttLib import TTFont
    except ImportError:
        # Debian's package lives in the system's Python, which a python3 of one's own does not see.
        system = "/usr/bin/python3"
        if os.path.realpath(sys.executable) != os.path.realpath(system) and os.access(system, os.X_OK):
            os.execv(system, [system] + sys.argv)
        print("web_fonts: fontTools is missing (scripts/setup --web installs python3-fonttools)", file=sys.stderr)
        return 1
    os.makedirs(args.out, exist_ok=True)
    wanted = codepoints()
    for path in args.fonts:
        options = subset.Options()
        options.hinting = False          # the atlas draws signed distance fields from the outlines
        options.layout_features = []     # nor does it shape or kern
        options.name_IDs = ["*"]
        options.notdef_outline = True
        options.recalc_bounds = False
        font = TTFont(path)
        sub = subset.Subsetter(options)
        sub.populate(unicodes=wanted)
        sub.subset(font)
        target = os.path.join(args.out, os.path.basename(path))
        font.save(target + ".tmp")
        check_same(TTFont(path), TTFont(target + ".tmp"), wanted)
        os.replace(target + ".tmp", target)
        print("web_fonts: %s: %d of %d bytes" % (os.path.basename(path), os.path.getsize(target), os.path.getsize(path)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
