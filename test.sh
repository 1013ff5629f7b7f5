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
ctest --preset test -j"$(nproc)"
