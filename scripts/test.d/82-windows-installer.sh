# The Windows installer under Wine: built by scripts/package-windows.sh from
# the windows stage's DLL; a silent install (/S /D=) into a folder that holds
# a user's preset and bank puts the DLL, the licence notes and the uninstaller
# there and lists Quillora in Add/Remove Programs; our host loads the DLL from
# there and plays a note at its pitch; a second silent install without /D=
# goes to the remembered folder; the silent uninstaller leaves the folder
# exactly as it was (the user's files untouched) and the entry goes. An
# install into another folder moves the plug-in there, leaving the first
# folder as it was; uninstalling from a folder that did not exist before
# takes the folder away again.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
windows_build="${QUILLORA_WINDOWS_BUILD:-$root/build/windows}"
host="$windows_build/tests/module/module_play_note.exe"
[ -f "$host" ] || { echo "missing $host: run the windows stage first" >&2; exit 1; }
source scripts/lib/wine.sh
start_wine

fail() {
    echo "FAILED: $*" >&2
    exit 1
}
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillora'
settings_key='HKLM\Software\Harrowmere\Quillora'
reg_value() { { wine reg query "$1" /v "$2" 2>/dev/null || true; } | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z]* *//p"; }
has_key() { wine reg query "$1" >/dev/null 2>&1; }
# Runs a Windows program and waits for every process it started (the
# uninstaller runs from a copy of itself).
run() {
    wine "$@"
    timeout 60 wineserver -w
}
# The installer, silently, into the folder given (none: the remembered or
# default one). NSIS takes /D= only unquoted and last on its command line,
# which cmd passes on as written.
install_silently() {
    run cmd /c "$installer_windows /S${1:+ /D=$1}"
}
# Names, sizes and checksums of what a folder holds.
listing() {
    [ -d "$1" ] || { echo "(no folder)"; return; }
    (cd "$1" && find . -type f -printf '%P %s\n' | LC_ALL=C sort && find . -type f -exec md5sum {} + | LC_ALL=C sort)
}

# Its output shown only when it fails: makensis reports on standard output.
out=$(QUILLORA_WINDOWS_BUILD="$windows_build" scripts/package-windows.sh) ||
    { echo "$out"; fail "scripts/package-windows.sh failed"; }
installer=$(tail -n 1 <<<"$out")
installer_windows=$(winepath -w "$installer" 2>/dev/null)
echo "built $installer ($(file -b "$installer" | cut -d, -f1))"
case "$(file -b "$installer")" in PE32+*x86-64*) ;; *) fail "not a 64-bit installer" ;; esac

# What an earlier, interrupted run may have left in this prefix.
# ("C:\...\Quillora-uninstall.exe" /S: wine would pass the quotes on to cmd
# escaped, so the uninstaller is run by its path.)
leftover=$(reg_value "$uninstall_key" QuietUninstallString)
leftover=${leftover#\"}
[ -z "$leftover" ] || run "${leftover%%\"*}" /S || true
for key in "$uninstall_key" "$settings_key"; do
    has_key "$key" && wine reg delete "$key" /f >/dev/null 2>&1
done
has_key "$uninstall_key" && fail "Quillora is listed in Add/Remove Programs before installing"

folder='C:\Quillora test\My VST plug-ins'
unix_folder=$(winepath -u "$folder" 2>/dev/null)
rm -rf "$unix_folder"
mkdir -p "$unix_folder"
printf 'a preset the user saved\r\n' >"$unix_folder/My piano.vkp"
printf 'a bank the user saved\r\n' >"$unix_folder/Quillora.vkb"
listing "$unix_folder" >"$unix_folder.before"

echo "silent install into $folder"
install_silently "$folder"
for file in Quillora.dll Quillora-licences.txt Quillora-uninstall.exe; do
    [ -f "$unix_folder/$file" ] || fail "no $file in the folder"
done
cmp -s "$unix_folder/Quillora.dll" "$windows_build/module/Quillora.dll" || fail "another DLL was installed"
echo "  the folder holds: $(cd "$unix_folder" && ls | tr '\n' '|' | sed 's/|$//; s/|/, /g')"
has_key "$uninstall_key" || fail "no Add/Remove Programs entry"
echo "  Add/Remove Programs: $(reg_value "$uninstall_key" DisplayName), by" \
    "$(reg_value "$uninstall_key" Publisher), uninstalled by $(reg_value "$uninstall_key" QuietUninstallString)"
[ "$(reg_value "$uninstall_key" InstallLocation)" = "$folder" ] || fail "the entry names another folder"

echo "our host loads the installed DLL:"
played=$(run "$host" "$folder\\Quillora.dll" 2>&1) || { echo "$played"; fail "the installed DLL did not play its note"; }
echo "  $played" | tr -d '\r'

echo "a second silent install without /D= goes to the remembered folder"
[ "$(reg_value "$settings_key" VSTFolder)" = "$folder" ] || fail "the folder is not remembered"
default_folder=$(winepath -u 'C:\Program Files\VSTPlugins' 2>/dev/null)
# Installed files keep the build's times: an old one shows whether it was replaced.
touch -d '2000-01-01' "$unix_folder/Quillora.dll"
install_silently
[ "$(stat -c %Y "$unix_folder/Quillora.dll")" -gt 946684800 ] || fail "the second install did not go to $folder"
[ ! -e "$default_folder/Quillora.dll" ] || fail "the second install went to the default folder"

echo "a silent install into the same folder by its short name keeps the plug-in there"
short_folder=$(winepath -s "$folder" 2>/dev/null | tr -d '\r')
[ -n "$short_folder" ] && [ "$short_folder" != "$folder" ] || fail "no short name for $folder"
install_silently "$short_folder"
for file in Quillora.dll Quillora-licences.txt Quillora-uninstall.exe; do
    [ -f "$unix_folder/$file" ] || fail "installed as $short_folder, $folder lost $file"
done

echo "silent uninstall"
run "$unix_folder/Quillora-uninstall.exe" /S
listing "$unix_folder" >"$unix_folder.after"
diff -u "$unix_folder.before" "$unix_folder.after" || fail "the folder is not as it was before"
echo "  the folder is as it was: $(cd "$unix_folder" && ls | tr '\n' '|' | sed 's/|$//; s/|/, /g')"
has_key "$uninstall_key" && fail "the Add/Remove Programs entry is still there"
has_key "$settings_key" && fail "the remembered folder is still in the registry"
echo "  Add/Remove Programs: no Quillora entry any more"

echo "installed again there, then into a new folder: the plug-in moves, the user's files stay"
install_silently "$folder"
new_folder='C:\Quillora test\New folder'
unix_new=$(winepath -u "$new_folder" 2>/dev/null)
rm -rf "$unix_new"
install_silently "$new_folder"
[ -f "$unix_new/Quillora.dll" ] || fail "no DLL in the new folder"
listing "$unix_folder" >"$unix_folder.after"
diff -u "$unix_folder.before" "$unix_folder.after" || fail "the plug-in was not moved out of $folder"
[ "$(reg_value "$uninstall_key" InstallLocation)" = "$new_folder" ] || fail "the entry names another folder"
echo "  $folder is as it was, the entry names $new_folder"
echo "uninstall from the new folder: the folder goes again"
run "$unix_new/Quillora-uninstall.exe" /S
[ ! -e "$unix_new" ] || fail "the new folder is still there: $(ls -A "$unix_new")"
has_key "$uninstall_key" && fail "the Add/Remove Programs entry is still there"
echo "  gone, and so is the entry"
rm -rf "$(dirname "$unix_folder")"
