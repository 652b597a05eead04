#!/usr/bin/env python3
"""Reads a reminders file as a user's script would, with Python's expat
reader (xml.etree.ElementTree): prints the attributes of each `rem` of the
root `rems`, one "N.name=value" line each in UTF-8 (N counts from 0; a
backslash, tab, CR and LF in a value as \\\\, \\t, \\r and \\n), or
"refused: " and expat's word, exiting 1."""
import sys
import xml.etree.ElementTree as ElementTree

try:
    root = ElementTree.parse(sys.argv[1]).getroot()
except ElementTree.ParseError as error:
    sys.stdout.write("refused: %s\n" % error)
    sys.exit(1)
lines = []
if root.tag == "rems":
    for n, rem in enumerate(root.findall("rem")):
        for name in sorted(rem.attrib):
            value = rem.attrib[name]
            for plain, escaped in (("\\", "\\\\"), ("\t", "\\t"), ("\r", "\\r"), ("\n", "\\n")):
                value = value.replace(plain, escaped)
            lines.append("%d.%s=%s\n" % (n, name, value))
sys.stdout.buffer.write("".join(lines).encode("utf-8"))
