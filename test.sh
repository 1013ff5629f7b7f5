#!/usr/bin/env bash
# Installs what is missing, builds the test preset (sanitizers on), starts what the tests need and
# runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
bash deps/install.sh
cmake --preset test >/dev/null
cmake --build --preset test
services=tests/support/services.sh
[ -f "$services" ] && source "$services"
# The last line says what was skipped and why; the exit code is ctest's.
status=0
ctest --preset test -j"$(nproc)" | tee build/test/ctest-output.txt || status=$?
bash tests/support/skipped.sh build/test/ctest-output.txt build/test/Testing/Temporary/LastTest.log
exit "$status"
