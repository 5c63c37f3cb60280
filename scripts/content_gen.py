"""What the content generators (scripts/make_*.py) share: the folder they write and the note
every file they write carries."""
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def content_dir():
    """The repository's content/, or the folder after --content DIR (scripts/check_generated
    writes into a scratch copy to compare)."""
    args = sys.argv[1:]
    if "--content" in args:
        i = args.index("--content")
        if i + 1 >= len(args):
            sys.exit("--content needs a folder")
        return os.path.abspath(args[i + 1])
    return os.path.join(ROOT, "content")


def note(script):
    """The "generated" text of a file written by scripts/<script>."""
    return "by scripts/%s: change the script and run it again, not this file" % script


def png_note_chunk(script):
    """A PNG text chunk with the note, for the pictures the generators draw."""
    data = b"Comment\x00" + note(script).encode("ascii")
    return struct.pack(">I", len(data)) + b"tEXt" + data + struct.pack(">I", zlib.crc32(b"tEXt" + data) & 0xFFFFFFFF)
