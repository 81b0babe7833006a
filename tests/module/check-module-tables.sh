#!/usr/bin/env bash
# Checks the export and import tables of the built module and prints them:
#   Quillora.so  — only VSTPluginMain and main exported; every undefined symbol
#                  resolved by a system library; no font or rendering library
#                  needed (the kit draws all text itself).
#   Quillora.dll — x86-64 PE; only VSTPluginMain and main exported; only
#                  Windows system DLLs imported (runtimes linked statically).
set -euo pipefail
module=$1
fail=0
check_exports() {
    local got
    got=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
    echo "exports: $got"
    if [ "$got" != "VSTPluginMain main " ]; then
        echo "FAIL: the module must export exactly VSTPluginMain and main"
        fail=1
    fi
}
# ldd, or for an arm64 module on another machine, what ldd does: the arm64
# loader under qemu-user lists the libraries (and with -r, what stays unbound).
module_ldd() {
    if [ "$(uname -m)" != aarch64 ] && readelf -h "$module" | grep -q 'Machine:.*AArch64'; then
        local bind=()
        [ "${1:-}" = -r ] && bind=(-E LD_WARN=yes -E LD_BIND_NOW=yes)
        qemu-aarch64 -E LD_TRACE_LOADED_OBJECTS=1 "${bind[@]}" /lib/ld-linux-aarch64.so.1 "$module"
    else
        LD_BIND_NOW=1 ldd "$@" "$module"
    fi
}
case "$module" in
*.so)
    mapfile -t exports < <(nm -D --defined-only "$module" | awk '{print $3}')
    check_exports "${exports[@]}"
    # System libraries are those the system's loader finds in its own folders:
    # nothing from the build tree, /usr/local or an unresolved name.
    echo "needed libraries:"
    resolved=$(module_ldd)
    while read -r lib; do
        where=$(awk -v l="$lib" '$1 == l {print $3; exit}
                                 substr($1, length($1) - length(l)) == "/" l {print $1; exit}' <<<"$resolved")
        echo "  $lib => ${where:-not found}"
        if ! [[ $where =~ ^/(usr/)?lib(64|32|x32)?/ ]]; then
            echo "FAIL: $lib is not a system library"
            fail=1
        fi
        if [[ $lib =~ ^lib(Xft|Xrender|fontconfig|freetype)\. ]]; then
            echo "FAIL: $lib: the kit draws its text itself"
            fail=1
        fi
    done < <(readelf -d "$module" | awk '/NEEDED/ {gsub(/[\[\]]/, "", $5); print $5}')
    echo "undefined symbols: $(nm -D --undefined-only "$module" | awk '{print $NF}' | tr '\n' ' ')"
    echo "all of them resolved by those libraries:"
    unresolved=$(module_ldd -r 2>&1 | grep -i 'undefined symbol' || true)
    if [ -n "$unresolved" ]; then
        echo "$unresolved"
        echo "FAIL: undefined symbols no system library provides"
        fail=1
    else
        echo "  yes"
    fi
    ;;
*.dll)
    dump=$(x86_64-w64-mingw32-objdump -p "$module")
    if ! grep -q 'file format pei-x86-64' <<<"$dump"; then
        echo "FAIL: not an x86-64 PE module"
        fail=1
    fi
    mapfile -t exports < <(awk '/\[Ordinal\/Name Pointer\] Table/ {t=1; next}
                               t && /^\t\[/ {print $NF; next} t && !/^\t\[/ {t=0}' <<<"$dump")
    check_exports "${exports[@]}"
    echo "imported DLLs:"
    system='^(kernel32|user32|gdi32|gdiplus|ole32|oleaut32|comdlg32|comctl32|shell32|shlwapi|advapi32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+|uxtheme|msimg32|winmm|imm32|dwmapi|version|bcrypt|ntdll)\.dll$'
    while read -r dll; do
        echo "  $dll"
        if ! [[ ${dll,,} =~ $system ]]; then
            echo "FAIL: $dll is not a Windows system DLL"
            fail=1
        fi
    done < <(awk '/DLL Name:/ {print $3}' <<<"$dump")
    ;;
*)
    echo "FAIL: unknown module kind: $module"
    exit 1
    ;;
esac
[ "$fail" -eq 0 ] && echo "module tables OK"
exit "$fail"
