#!/usr/bin/env bash
# DecoderUdnsTest.sh: the installed description's UDNs: all new and distinct on the first install,
# the same on a reinstall, a UDN that is not plain replaced alone, the rest of the file as sampled.
#   DecoderUdnsTest.sh <cmake> <GUI/Core source folder>
set -euo pipefail
cmake=$1
core=$2
sample=$core/device/Public/Decoder.xml
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
dest=$dir/Public/Decoder.xml
install() { "$cmake" -DSRC="$sample" -DDEST="$dest" -P "$core/DecoderUdns.cmake"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
udns() { grep -o '<UDN>[^<]*</UDN>' "$1"; }

install
count=$(udns "$sample" | wc -l)
[ "$count" -eq 5 ] || fail "the sample has $count UDNs"
[ "$(udns "$dest" | grep -cE '^<UDN>uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}</UDN>$')" -eq 5 ] ||
  fail "not five random UDNs: $(udns "$dest")"
[ "$(udns "$dest" | sort -u | wc -l)" -eq 5 ] || fail "UDNs repeat"
diff <(sed 's|<UDN>[^<]*</UDN>|<UDN/>|' "$sample") <(sed 's|<UDN>[^<]*</UDN>|<UDN/>|' "$dest") >/dev/null ||
  fail "more than the UDNs changed"

cp "$dest" "$dir/first.xml"
install
cmp -s "$dest" "$dir/first.xml" || fail "a reinstall changed the UDNs"

# The third UDN made unusable: only it is replaced.
awk 'BEGIN{n=0} /<UDN>/{n++; if(n==3){sub(/<UDN>[^<]*<\/UDN>/, "<UDN>uuid:../../x</UDN>")}} {print}' \
  "$dir/first.xml" >"$dest"
install
changed=$(diff <(udns "$dir/first.xml") <(udns "$dest") | grep -c '^>' || true)
[ "$changed" -eq 1 ] || fail "$changed UDNs changed, not 1"
udns "$dest" | sed -n 3p | grep -q 'uuid:../../x' && fail "the unusable UDN was kept"

# At the length bound: a UDN of 64 characters is kept, one of 65 replaced.
u64="uuid:$(printf 'a%.0s' $(seq 59))"
u65="uuid:$(printf 'b%.0s' $(seq 60))"
[ "${#u64}" -eq 64 ] && [ "${#u65}" -eq 65 ] || fail "the bound's UDNs are not 64 and 65 long"
awk -v u64="$u64" -v u65="$u65" 'BEGIN{n=0} /<UDN>/{n++; if(n==2){sub(/<UDN>[^<]*<\/UDN>/, "<UDN>" u64 "</UDN>")}
  if(n==4){sub(/<UDN>[^<]*<\/UDN>/, "<UDN>" u65 "</UDN>")}} {print}' "$dir/first.xml" >"$dest"
install
[ "$(udns "$dest" | sed -n 2p)" = "<UDN>$u64</UDN>" ] || fail "the UDN of 64 characters was not kept"
udns "$dest" | sed -n 4p | grep -q "$u65" && fail "the UDN of 65 characters was kept"
changed=$(diff <(udns "$dir/first.xml") <(udns "$dest") | grep -c '^>' || true)
[ "$changed" -eq 2 ] || fail "$changed UDNs changed, not 2"
echo "ok"
