#!/usr/bin/env bash
# Lists every message of the program's sources that the Russian catalogue does
# not translate; exits non-zero when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
catalogue=${1:?usage: check-translations.sh merged-ru.po}

template=$(mktemp --suffix=.pot)
trap 'rm -f "$template"' EXIT
# The connection chooser shows fixed Russian texts and is not translated.
git ls-files --cached --others --exclude-standard -- 'workstation/*.cpp' 'workstation/*.h' 'platform/*.cpp' 'platform/*.h' 2>/dev/null \
    | xargs -r xgettext --from-code=UTF-8 -C --no-location \
        --keyword= --keyword=tr --keyword=translate:2 --keyword=QT_TR_NOOP \
        --keyword=QT_TRANSLATE_NOOP:2 -o "$template"
[ -s "$template" ] || { echo "no messages to check"; exit 0; }
# The header names the charset, so ids written in Russian are compared as they are.
sed -i 's/charset=CHARSET/charset=UTF-8/' "$template"
msgcmp "$catalogue" "$template"
echo "every message has its Russian translation"
