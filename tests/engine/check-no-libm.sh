#!/usr/bin/env bash
# The engine's sound must not depend on the C library's transcendental
# functions, whose results differ between CPUs and libraries: its archive may
# call none of them (sqrt and the like are exact everywhere and allowed).
# Usage: check-no-libm.sh ENGINE-ARCHIVE
set -euo pipefail
calls=$(nm -u "$1" | awk 'NF == 2 {print $2}' | sed 's/@.*//' |
    grep -xE '(exp|exp2|expm1|pow|log|log2|log10|log1p|sin|cos|tan|sincos|sinh|cosh|tanh|asin|acos|atan|atan2|asinh|acosh|atanh|cbrt|hypot|erf|erfc|lgamma|tgamma)[fl]?' |
    sort -u || true)
if [ -n "$calls" ]; then
    echo "FAIL: the engine calls the C library's $(echo $calls)"
    exit 1
fi
echo "the engine calls no transcendental function of the C library"
echo "1 passed, 0 failed"
