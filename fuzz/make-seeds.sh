#!/usr/bin/env bash
# Writes the seed corpora fuzz/corpus/framer and fuzz/corpus/receive from the
# wire format's worked frames. The seeds are kept in the repository; run this
# again only to change them. Record layout: see fuzz/FuzzInput.h.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

# frame HEX...: the bytes followed by their additive checksum.
frame() {
  local sum=0 b
  for b in "$@"; do sum=$(( (sum + 16#$b) % 256 )); done
  printf '%s %02X' "$*" "$sum"
}

# chunk HEX...: one received chunk: its length, then the bytes.
chunk() { printf '%02X %s' "$#" "$*"; }

# seed DIR NAME HEX...: writes the bytes to DIR/NAME.
seed() {
  local dir="$here/corpus/$1" name="$2" b out=""
  shift 2
  mkdir -p "$dir"
  for b in $*; do out+="\\x$b"; done
  printf "$out" >"$dir/$name"
}

pti=$(frame 61 05 B2 1E 25)          # 11673125, a KW3608
txid=$(frame 61 05 01 E2 40)         # 123456
ack="06 02 08"
nak="15 02 17"

# The framer. Commands: 80 REG a read request; C0+ REG four value bytes a write.
rm -rf "$here/corpus/framer"
seed framer pti-reply 80 FF $(chunk $pti)
seed framer pti-reply-split 80 FF $(chunk 61 05 B2) $(chunk 1E 25 5B)
seed framer pti-reply-byte-by-byte 80 FF $(for b in $pti; do chunk $b; done)
seed framer txid-reply 80 FE $(chunk $txid)
seed framer source-reply 80 3A $(chunk $(frame 61 04 00 9E))
seed framer float-reply 80 FD $(chunk $(frame 61 06 00 00 91 42))
seed framer interval-reply 80 04 $(chunk $(frame 61 06 A0 BB 0D 00))
seed framer noise-before-reply 80 0C $(chunk 00 61 03 07 6B)
seed framer corrupted-reply 80 FF $(chunk 61 05 B2 1E 25 5C)
seed framer bytes-after-reply 80 FF $(chunk $pti 00 61 05 B2) $(chunk 1E)
seed framer write-source-ack C1 3A 16 00 00 00 $(chunk $ack)
seed framer write-extern-enable-nak C0 0C 07 00 00 00 $(chunk $nak)
seed framer write-interval-ack C7 04 A0 BB 0D 00 $(chunk $ack)
seed framer write-float-ack C7 1A 00 00 A0 42 $(chunk $ack)
seed framer before-first-send $(chunk 00 00 00)
seed framer send-while-half-held 80 FF $(chunk 61 05 B2) 80 FE $(chunk $txid)
long="61 FF"
for _ in $(seq 1 125); do long+=" 00"; done
seed framer never-completes 80 FF $(chunk $long) $(chunk $long) $(chunk $long)

# The receive handler: state, source selected (00 ambient, 01 probe), records;
# 80 is a tick, C7 lets 10 ms pass.
rm -rf "$here/corpus/receive"
state() { printf '%02X' "$1"; }
seed receive scan-begin $(state 0) 00 $(chunk $pti)
seed receive reading-pti $(state 3) 00 $(chunk $pti) 80
seed receive reading-pti-split $(state 3) 00 $(for b in $pti; do chunk $b; done) 80
seed receive reading-pti-trickle $(state 3) 00 $(chunk $pti) $(chunk 00) $(chunk 00) $(chunk 61)
seed receive reading-pti-chatter $(state 3) 00 $(chunk $ack) $(chunk 00) $(chunk 00) $(chunk 00)
seed receive reading-pti-chatter-spaced $(state 3) 00 $(chunk $ack) C7 $(chunk 00) C7 $(chunk 06 02 08) C7 $(chunk 00)
seed receive reading-txid-trailing-spaced $(state 4) 00 $(chunk $txid) C7 $(chunk 61 05) C7 $(chunk $txid) 80
seed receive reading-pti-noise $(state 3) 00 $(chunk 00 FF 13 $pti) 80
seed receive reading-txid $(state 4) 00 $(chunk $txid) 80
seed receive reading-txid-wrong-length $(state 4) 00 $(chunk $(frame 61 06 00 00 91 42)) 80
seed receive reading-source $(state 5) 00 $(chunk $(frame 61 04 00 9E)) 80
seed receive reading-source-ack $(state 5) 00 $(chunk $ack) 80
seed receive reading-high $(state 6) 00 $(chunk $(frame 61 06 00 00 A0 42)) 80
seed receive reading-high-nan $(state 6) 00 $(chunk $(frame 61 06 00 00 C0 7F)) 80
seed receive reading-low $(state 7) 00 $(chunk $(frame 61 06 00 00 20 42)) 80
seed receive reading-sup $(state 8) 00 $(chunk $(frame 61 06 A0 BB 0D 00)) 80
seed receive reading-sup-largest $(state 8) 00 $(chunk $(frame 61 06 FF FF FF FF)) 80
seed receive reading-meas $(state 9) 00 $(chunk $(frame 61 06 E0 93 04 00)) 80
seed receive monitoring-txid $(state 11) 00 $(chunk $txid) 80
seed receive monitoring-txid-other $(state 11) 00 $(chunk $(frame 61 05 09 FB F1)) 80
seed receive monitoring-temp $(state 12) 00 $(chunk $(frame 61 06 00 00 91 42)) 80
seed receive monitoring-temp-corrupted $(state 12) 00 $(chunk 61 06 00 00 91 42 3B) 80
for sensor in 00 01; do
  if [ "$sensor" = 00 ]; then source=16 enable=03; else source=9E enable=07; fi
  seed receive writing-source-$sensor $(state 15) $sensor $(chunk $ack) 80
  seed receive writing-source-nak-$sensor $(state 15) $sensor $(chunk $nak) 80
  seed receive verifying-source-$sensor $(state 16) $sensor $(chunk $(frame 61 04 00 $source)) 80
  seed receive writing-extern-enable-$sensor $(state 18) $sensor $(chunk $ack) 80
  seed receive verifying-extern-enable-$sensor $(state 19) $sensor $(chunk $(frame 61 03 $enable)) 80
  seed receive writing-high-$sensor $(state 21) $sensor $(chunk $ack) 80
  seed receive verifying-high-$sensor $(state 22) $sensor $(chunk $(frame 61 06 00 00 A0 42)) 80
  seed receive writing-low-$sensor $(state 24) $sensor $(chunk $ack) 80
  seed receive verifying-low-$sensor $(state 25) $sensor $(chunk $(frame 61 06 00 00 20 42)) 80
  seed receive writing-sup-$sensor $(state 27) $sensor $(chunk $ack) 80
  seed receive verifying-sup-$sensor $(state 28) $sensor $(chunk $(frame 61 06 C0 C6 2D 00)) 80
  seed receive writing-meas-$sensor $(state 30) $sensor $(chunk $ack) 80
  seed receive verifying-meas-$sensor $(state 31) $sensor $(chunk $(frame 61 06 E0 93 04 00)) 80
  seed receive verifying-meas-split-$sensor $(state 31) $sensor $(chunk 61 06 E0) $(chunk 93 04 00 $(frame 61 06 E0 93 04 00 | cut -d' ' -f7)) 80
done
seed receive verifying-high-other-value $(state 22) 00 $(chunk $(frame 61 06 00 00 A2 42)) 80
seed receive success $(state 32) 01 $(chunk $(frame 61 06 00 00 91 42)) 80
seed receive failed $(state 33) 00 $(chunk $ack) 80
