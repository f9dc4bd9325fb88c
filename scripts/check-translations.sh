#!/usr/bin/env bash
# Fails when a text of the screens has no Spanish or English translation: runs lupdate over
# the sources into a temporary copy of i18n/ts and lists every unfinished or empty entry.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
LUPDATE="${LUPDATE:-/usr/lib/qt6/bin/lupdate}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cp "$ROOT"/i18n/ts/orvix_es.ts "$ROOT"/i18n/ts/orvix_en.ts "$tmp"/
(cd "$ROOT" && "$LUPDATE" -silent -no-obsolete -locations none -source-language pt_BR \
  forms host reinf_ui -ts "$tmp"/orvix_es.ts "$tmp"/orvix_en.ts 2>/dev/null)
python3 - "$tmp"/orvix_es.ts "$tmp"/orvix_en.ts <<'PY'
import sys
import xml.etree.ElementTree as ET

missing = []
for path in sys.argv[1:]:
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            t = message.find("translation")
            kind = t.get("type") if t is not None else "missing"
            plural = t is not None and t.findall("numerusform")
            text = "".join(f.text or "" for f in plural) if plural else (t.text if t is not None else "")
            if kind in ("unfinished", "missing") or not (text or "").strip():
                missing.append(f"{path.rsplit('/', 1)[-1]}: {name}: {message.findtext('source')!r}")
for line in missing:
    print(line)
if missing:
    print(f"{len(missing)} texts without translation; run lupdate and translate them (docs/forms.md)")
    sys.exit(1)
PY
