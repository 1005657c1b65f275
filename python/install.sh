#!/bin/sh
# Builds the Python package into build/python (the extension from the engine's sources, reused while it is
# newer than every source and header) and installs it for Debian's /usr/bin/python3 into the user's
# site-packages, without build isolation (the build needs no package index).
# Usage: sh python/install.sh   (URQ_JOBS: compile jobs, default the processor count)
set -e
cd "$(dirname "$0")"
py=/usr/bin/python3
mkdir -p ../build/python
log=../build/python/install.log
$py setup.py build >"$log" 2>&1 || { cat "$log"; exit 1; }
$py -m pip install --no-build-isolation --no-index --no-deps --user --break-system-packages . >>"$log" 2>&1 ||
  { cat "$log"; exit 1; }
cd / && $py -c "import urquel" || { echo "urquel does not import after the installation" >&2; exit 1; }
