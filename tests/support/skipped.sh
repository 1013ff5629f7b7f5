#!/usr/bin/env bash
# skipped.sh CTEST_OUTPUT LAST_TEST_LOG: prints one line naming the tests ctest did not run, grouped
# by why: "(disabled)", or the reason GoogleTest printed under the test's "Skipped" line.
awk '
    FNR == NR && /^[0-9]+\/[0-9]+ Test: / { name = $3; next }
    FNR == NR && /: Skipped$/ { getline reason[name]; next }
    FNR == NR { next }
    /^The following tests did not run:/ { listing = 1; next }
    listing && match($0, /^\t *[0-9]+ - .* \((Disabled|Skipped)\)$/) {
        sub(/^\t *[0-9]+ - /, ""); kind = $NF; sub(/ \([A-Za-z]+\)$/, "")
        why = kind == "(Disabled)" ? "disabled" : ($0 in reason && reason[$0] != "" ? reason[$0] : "skipped")
        if (why in names) names[why] = names[why] ", " $0
        else { order[++groups] = why; names[why] = $0 }
        ++count; next
    }
    listing && !/^\t/ { listing = 0 }
    END {
        line = "skipped: " (count ? count " test" (count > 1 ? "s" : "") ":" : "none")
        for (i = 1; i <= groups; ++i) line = line (i > 1 ? ";" : "") " " names[order[i]] " (" order[i] ")"
        print line
    }' "$2" "$1"
