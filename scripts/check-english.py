#!/usr/bin/env python3
"""Lists every text the program shows in English that has no English entry:
a message id of the sources written in Russian, or a line of a built-in
report template written in Russian (the engine takes template lines as
message ids), that the merged English catalogue does not translate. Exits
non-zero when there is one. Usage: check-english.py merged-en.po"""
import pathlib
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = pathlib.Path(__file__).resolve().parent.parent
CYRILLIC = re.compile('[\u0400-\u04ff]')
ENTRY = re.compile(r'^msgid ((?:".*"\n)+)msgstr ((?:".*"\n)+)', re.M)


def joined(quoted):
    return ''.join(re.findall(r'"(.*)"', quoted))


def catalogue(path):
    """The ids of a .po file with a non-empty translation, as written there."""
    text = pathlib.Path(path).read_text(encoding='utf-8') + '\n'
    return {joined(m.group(1)) for m in ENTRY.finditer(text) if joined(m.group(2))}


def source_ids():
    files = subprocess.run(['git', 'ls-files', '--cached', '--others', '--exclude-standard', '--',
                            'workstation/*.cpp', 'workstation/*.h', 'platform/*.cpp', 'platform/*.h'],
                           cwd=ROOT, check=True, capture_output=True, text=True).stdout.split()
    with tempfile.NamedTemporaryFile(suffix='.pot') as pot:
        subprocess.run(['xgettext', '--from-code=UTF-8', '-C', '--no-location', '--keyword=',
                        '--keyword=tr', '--keyword=translate:2', '--keyword=QT_TR_NOOP',
                        '--keyword=QT_TRANSLATE_NOOP:2', '-o', pot.name] + files,
                       cwd=ROOT, check=True)
        text = pathlib.Path(pot.name).read_text(encoding='utf-8') + '\n'
    return {joined(m.group(1)): 'sources' for m in ENTRY.finditer(text)}


def escaped(line):
    return line.replace('\\', '\\\\').replace('"', '\\"').replace('\n', '\\n')


def template_lines():
    lines = {}
    for path in sorted((ROOT / 'workstation').rglob('*.xml')):
        root = ET.parse(path).getroot()
        if root.tag != 'report-template':
            continue
        for line in root.iter('line'):
            if line.text:
                lines.setdefault(escaped(line.text), str(path.relative_to(ROOT)))
    return lines


def main():
    english = catalogue(sys.argv[1])
    shown = {**template_lines(), **source_ids()}
    missing = sorted((where, msgid) for msgid, where in shown.items()
                     if CYRILLIC.search(msgid) and msgid not in english)
    for where, msgid in missing:
        print(f'{where}: no English for "{msgid}"')
    if missing:
        return 1
    print('every text written in Russian has its English')
    return 0


if __name__ == '__main__':
    sys.exit(main())
