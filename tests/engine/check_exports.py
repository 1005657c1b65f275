#!/usr/bin/env python3
"""The public interface three ways: the dynamic symbols that liburquel.so defines, the global names of the
linker's version script, and the functions and data that include/urquel.h declares must be the same set.
Usage: check_exports.py LIB MAP HEADER (run by CTest as exported_symbols)."""
import re
import subprocess
import sys

lib, mapfile, header = sys.argv[1:4]
nm = subprocess.run(["nm", "-D", "--defined-only", lib], capture_output=True, text=True, check=True)
exported = {line.split()[-1] for line in nm.stdout.splitlines() if line.strip()}

text = re.sub(r"/\*.*?\*/", "", open(mapfile).read(), flags=re.S)
listed = set(re.findall(r"^\s*(\w+);", text.split("local:")[0].split("global:")[1], flags=re.M))

src = re.sub(r"/\*.*?\*/", "", open(header).read(), flags=re.S)
declared = set(re.findall(r"\b(urq_\w+)\s*\(", src))
types = set(re.findall(r"\(\s*\*\s*(urq_\w+)\s*\)", src))  # function-pointer typedefs
types |= set(re.findall(r"\b(urq_\w+)\s*;", " ".join(re.findall(r"typedef[^;]*;|}\s*urq_\w+\s*;", src))))
declared -= types
for m in re.finditer(r"extern\s+(?:const\s+)?\w+\s+([^;(]+);", src):
    for name in m.group(1).split(","):
        declared.add(re.sub(r"\[.*", "", name).strip())

bad = False
for what, a, b in (("exported but not listed in the map", exported, listed),
                   ("listed in the map but not exported", listed, exported),
                   ("declared in the header but not listed", declared, listed),
                   ("listed but not declared in the header", listed, declared)):
    if a - b:
        bad = True
        print(what + ": " + " ".join(sorted(a - b)))
if bad:
    sys.exit(1)
print("exported symbols: %d, exactly the header's functions and data" % len(exported))
