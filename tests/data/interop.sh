#!/usr/bin/env bash
# The store's files read by other tools: the group file is a plist for Python's plistlib, an
# entry decrypts with `openssl enc` given the build's key and vector, and the token is md5sum
# of the file followed by the device identifier.
#
#   interop.sh <varnesh-data> <cipher-file>
# The cipher file holds the key and the vector in hexadecimal, separated by a space.
set -euo pipefail

tool=$1
read -r key iv <"$2"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export VARNESH_HOME=$home

fail() { echo "FAIL: $*" >&2; exit 1; }

coins_key=C85E45E6-7AD1-4F07-B3EE-2EF57E32FFD5
level_key=FD190B02-1EF4-4335-830A-03474E3E5849
"$tool" set Base "$coins_key" 9400
"$tool" set Game "$level_key" "seventeen chars!!"
"$tool" verify >"$home/verify.txt" || fail "verify rejects fresh files: $(cat "$home/verify.txt")"
grep -qx "Base: ok" "$home/verify.txt" || fail "verify: $(cat "$home/verify.txt")"

# plistlib reads the group file; the coins entry is a 16-byte block in base64.
entry() {  # <group> <key>
    python3 - "$home/VarneshInfo$1.plist" "$2" <<'PY'
import plistlib, sys
with open(sys.argv[1], 'rb') as f:
    print(plistlib.load(f)[sys.argv[2]])
PY
}
stored=$(entry Base "$coins_key")
[ ${#stored} -eq 24 ] || fail "4-character text stored as ${#stored} characters: $stored"
stored17=$(entry Game "$level_key")
[ ${#stored17} -eq 44 ] || fail "17-character text stored as ${#stored17} characters"

# openssl decrypts the entry (zero padding, no cipher padding) ...
plain=$(printf '%s' "$stored" | base64 -d | openssl enc -d -aes-256-cbc -nopad -K "$key" -iv "$iv" | tr -d '\0')
[ "$plain" = 9400 ] || fail "openssl decrypts the coins to '$plain'"
plain17=$(printf '%s' "$stored17" | base64 -d | openssl enc -d -aes-256-cbc -nopad -K "$key" -iv "$iv" | tr -d '\0')
[ "$plain17" = "seventeen chars!!" ] || fail "openssl decrypts the level text to '$plain17'"
# ... and encrypting the zero-padded text with openssl gives the stored form exactly.
again=$( { printf 9400; head -c 12 /dev/zero; } | openssl enc -aes-256-cbc -nopad -K "$key" -iv "$iv" | base64 -w0)
[ "$again" = "$stored" ] || fail "openssl encrypts 9400 to $again, the store holds $stored"

# The token in the settings store is md5sum of the file followed by the device identifier.
device=$("$tool" device-id)
for group in Base Game; do
    token=$(python3 - "$home/UserDefault.plist" "VarneshInfo$group" <<'PY'
import plistlib, sys
with open(sys.argv[1], 'rb') as f:
    print(plistlib.load(f)[sys.argv[2]])
PY
)
    expected=$( { cat "$home/VarneshInfo$group.plist"; printf '%s' "$device"; } | md5sum | cut -d' ' -f1)
    [ "$token" = "$expected" ] || fail "$group token $token, md5sum gives $expected"
done

# The other way round: a saved game encrypted by openssl, written by plistlib and signed with
# md5sum is accepted, and the dump shows its header and moves.
enc() { printf '%s' "$1" | python3 -c 'import sys; d=sys.stdin.buffer.read(); sys.stdout.buffer.write(d + b"\0" * (-len(d) % 16))' \
        | openssl enc -aes-256-cbc -nopad -K "$key" -iv "$iv" | base64 -w0; }
python3 - "$home" "$(enc '0|3|1|12.500000|30.250000|0|1766400000')" "$(enc 64,67)" "$(enc 19,22)" <<'PY'
import plistlib, sys
home, header, *moves = sys.argv[1:]
with open(home + '/VarneshInfoGame.plist', 'wb') as f:
    plistlib.dump({'E99EFAD0-B373-4FCB-9DF9-AB959F5614F8': [[header, moves]]}, f)
PY
token=$( { cat "$home/VarneshInfoGame.plist"; printf '%s' "$device"; } | md5sum | cut -d' ' -f1)
python3 - "$home/UserDefault.plist" "$token" <<'PY'
import plistlib, sys
path, token = sys.argv[1:]
with open(path, 'rb') as f:
    settings = plistlib.load(f)
settings['VarneshInfoGame'] = token
with open(path, 'wb') as f:
    plistlib.dump(settings, f)
PY
"$tool" verify | grep -qx "Game: ok" || fail "a game file made by other tools is rejected"
"$tool" dump >"$home/dump.txt"
grep -q 'header "0|3|1|12.500000|30.250000|0|1766400000"' "$home/dump.txt" || fail "dump: $(cat "$home/dump.txt")"
grep -q 'moves  64,67 19,22' "$home/dump.txt" || fail "dump moves: $(cat "$home/dump.txt")"

# `set` refuses to put a text over game records, and the games stay.
for games_key in E99EFAD0-B373-4FCB-9DF9-AB959F5614F8 CB0354EB-ECA7-4719-9881-9B94376E1E07 \
                 D780F192-90A6-49A2-A0A2-B7AE3B8987253; do
    if "$tool" set Game "$games_key" oops 2>/dev/null; then fail "set writes a text over $games_key"; fi
done
"$tool" dump | grep -q 'moves  64,67 19,22' || fail "the saved game is gone after a refused set"

# The dump shows the plain texts; an edited file fails verify and only its group.
"$tool" dump | grep -q '"9400"' || fail "dump does not show the coins"
python3 - "$home/VarneshInfoBase.plist" <<'PY'
import sys
p = sys.argv[1]
data = open(p, 'rb').read().replace(b'<string>', b'<string>A', 1)
open(p, 'wb').write(data)
PY
if "$tool" verify >"$home/verify.txt"; then fail "verify accepts an edited file"; fi
grep -qx "Game: ok" "$home/verify.txt" || fail "the other group: $(cat "$home/verify.txt")"
grep -q "^Base: token does not match" "$home/verify.txt" || fail "edited group: $(cat "$home/verify.txt")"
echo "interop: ok"
