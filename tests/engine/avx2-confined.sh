#!/usr/bin/env bash
# Fails when a function of the module outside the AVX2 kernels holds AVX instructions. An inline
# function shared with the SSE2 units and compiled into an AVX2 unit could be the copy the linker
# keeps, and stop the module on a processor without AVX2. Also fails when no AVX2 kernel is found,
# so that the check cannot pass on a module it does not understand.
#
#   avx2-confined.sh <objdump> <module>
set -euo pipefail

objdump=$1
module=$2

# Every VEX-encoded mnemonic starts with "v"; the kernels' code is named Avx2 or lies in avx2::.
listing=$("$objdump" -d --no-show-raw-insn -C "$module" | awk '
    /^[0-9a-f]+ <.*>:$/ { function_name = $0; next }
    $2 ~ /^v[a-z]/ { print (function_name ~ /[Aa]vx2/ ? "kernel " : "other ") function_name }' | sort -u)

if grep -q '^other ' <<< "$listing"; then
    echo "AVX instructions outside the AVX2 kernels:"
    grep '^other ' <<< "$listing"
    exit 1
fi
kernels=$(grep -c '^kernel ' <<< "$listing" || true)
if [ "$kernels" -eq 0 ]; then
    echo "no AVX2 kernel found in $module"
    exit 1
fi
echo "AVX instructions only in the $kernels AVX2 kernel functions"
