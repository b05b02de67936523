#!/usr/bin/env python3
"""Lists every text written in Russian that the program can show in English
without an English entry, and every Russian text the sources show as
written, past the catalogue. Exits non-zero when there is one.

A text reaches the screen as a message id (tr(), translate(), the no-op
markers, a file's own function that passes its text to translate()), as a
string literal outside them (a table or a named constant passed to
translate() later, or a literal set on a widget as it is), as a line of
a built-in report template (the engine takes template lines as message
ids) or as a group or map name of the shipped map catalogue (the map menu
translates them). A literal in a call of the debug log is never
shown, nor one a call only compares with fleet data. Every English text
shown must call one thing by one name (a geofence is never a zone) and
read as plain English.

Usage: check-english.py merged-en.po [source-root]"""
import configparser
import pathlib
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

CYRILLIC = re.compile('[\u0400-\u04ff]')
ENTRY = re.compile(r'^msgid ((?:".*"\n)+)msgstr ((?:".*"\n)+)', re.M)
LOCATED = re.compile(r'^#: (\S+)[^\n]*\n(?:#[^\n]*\n)*msgid ((?:".*"\n)+)', re.M)
# What a reader of English flags: a thing called by another name than the
# program gives it everywhere, and phrasings no fleet manager writes.
WORDING = [(re.compile(r'\b(?:geo)?zones?\b', re.I), 'a geofence is called a geofence'),
           (re.compile(r'\bmanager\b', re.I), 'the user is the dispatcher'),
           (re.compile(r'\bvelocity\b', re.I), 'a speed is called a speed'),
           (re.compile(r"It was not possible|You really wish|Sorry, but|\b(?:to|with|of) base\b"),
            'not plain English')]
SOURCES = ['workstation/*.cpp', 'workstation/*.h', 'platform/*.cpp', 'platform/*.h']
MAP_CATALOGUE = 'workstation/map/catalogue/Maps.ini'

TRANSLATING = {'tr', 'translate', 'QT_TR_NOOP', 'QT_TRANSLATE_NOOP'}
# Calls whose text goes to the debug log, or is compared with fleet data.
NOT_SHOWN = {'DebugLog', 'Log', 'LogRun', 'contains', 'startsWith', 'endsWith', 'indexOf'}
# Calls that only make a string of a literal: the literal's place is theirs.
WRAPPERS = {'QStringLiteral', 'QLatin1String', 'QString', 'QByteArrayLiteral', 'QStringView', 'u8'}
NAMED_CONSTANT = re.compile(r'\bconst\s+char\s*(\*\s*const\s+\w+|\w+\s*\[\w*\])\s*$')
INITIALIZER_OPENERS = {'=', '{', ',', '(', 'return', ']'}
# A file's own translating function: QString Tr(const char *text) { return QCoreApplication::translate(...
LOCAL_TRANSLATE = re.compile(r'QString\s+(\w+)\s*\(\s*const\s+char\s*\*\s*\w+\s*\)\s*\{\s*'
                             r'return\s+QCoreApplication::translate\(')


def joined(quoted):
    return ''.join(re.findall(r'"(.*)"', quoted))


def catalogue(path):
    """The ids of a .po file with a non-empty translation, as written there, and their translations."""
    text = pathlib.Path(path).read_text(encoding='utf-8') + '\n'
    return {joined(m.group(1)): joined(m.group(2)) for m in ENTRY.finditer(text) if joined(m.group(2))}


def source_files(root):
    return subprocess.run(['git', 'ls-files', '--cached', '--others', '--exclude-standard', '--'] + SOURCES,
                          cwd=root, check=True, capture_output=True, text=True).stdout.split()


def local_translators(root, files):
    names = set()
    for name in files:
        names |= set(LOCAL_TRANSLATE.findall((pathlib.Path(root) / name).read_text(encoding='utf-8', errors='replace')))
    return names - TRANSLATING


def message_ids(root, files, translators):
    """The ids passed to tr(), translate(), the no-op markers and the files' own translating functions."""
    if not files:
        return {}
    with tempfile.NamedTemporaryFile(suffix='.pot') as pot:
        subprocess.run(['xgettext', '--from-code=UTF-8', '-C', '--add-location=file', '--keyword=',
                        '--keyword=tr', '--keyword=translate:2', '--keyword=QT_TR_NOOP',
                        '--keyword=QT_TRANSLATE_NOOP:2', '-o', pot.name] +
                       [f'--keyword={name}' for name in sorted(translators)] + files,
                       cwd=root, check=True)
        text = pathlib.Path(pot.name).read_text(encoding='utf-8') + '\n'
    return {joined(m.group(2)): m.group(1) for m in LOCATED.finditer(text)}


TOKEN = re.compile(r'''
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>(?:u8|[uUL])?R"(?P<delim>[^(\s]*)\((?P<rawtext>.*?)\)(?P=delim)")
  | (?P<string>(?:u8|[uUL])?"(?P<text>(?:[^"\\\n]|\\.)*)")
  | (?P<char>'(?:[^'\\\n]|\\.)+')
  | (?P<word>[A-Za-z_]\w*)
  | (?P<punct>::|->|<<|[(){}\[\]=,;?:+])
  | (?P<other>\S)
''', re.S | re.X)


def tokens(text):
    """The tokens of C++ text with adjacent string literals joined into one."""
    result = []
    for m in TOKEN.finditer(text):
        if m.group('comment'):
            continue
        if m.group('raw') is not None:
            value = m.group('rawtext').replace('\\', '\\\\').replace('"', '\\"').replace('\n', '\\n')
            kind = 'string'
        elif m.group('string') is not None:
            value, kind = m.group('text'), 'string'
        else:
            kind = next(k for k in ('char', 'word', 'punct', 'other') if m.group(k) is not None)
            value = m.group(kind)
        line = text.count('\n', 0, m.start()) + 1
        if kind == 'string' and result and result[-1][0] == 'string':
            result[-1] = ('string', result[-1][1] + value, result[-1][2])
        else:
            result.append((kind, value, line))
    return result


def literal_places(text, translators=frozenset()):
    """Each string literal outside the translating calls, with how it is
    used: 'table' (an initializer list or a named constant, kept for a later
    translate()), 'hidden' (the debug log, a comparison) or 'shown' (any
    other place: the text reaches the screen as it is written)."""
    toks = tokens(text)
    opened = []  # (bracket, the token index before it)
    places = []
    for i, (kind, value, line) in enumerate(toks):
        if value in ('(', '{', '[') and kind == 'punct':
            opened.append((value, i - 1))
        elif value in (')', '}', ']') and kind == 'punct':
            if opened:
                opened.pop()
        elif kind == 'string':
            places.append((value, line, place_of(toks, opened, i, translators)))
    return places


def place_of(toks, opened, index, translators):
    before = toks[index - 1][1] if index else ''
    for bracket, caller in reversed(opened):
        name = toks[caller][1] if caller >= 0 else ''
        if bracket == '(':
            if name in TRANSLATING or name in translators:
                return 'marked'
            if name in NOT_SHOWN:
                return 'hidden'
            if name in WRAPPERS:
                before = toks[caller - 1][1] if caller > 0 else ''
                continue
            return 'shown'
        if bracket == '{' and name in INITIALIZER_OPENERS:
            return 'table'
        break
    statement = []
    for kind, value, _ in reversed(toks[:index]):
        if value in (';', '{', '}'):
            break
        statement.insert(0, value)
    if before == '=' and NAMED_CONSTANT.search(' '.join(statement[:-1])):
        return 'table'
    return 'shown'


def source_literals(root, files, translators):
    """The Russian literals outside tr() and the markers: {text: (where, how)}."""
    found = {}
    for name in files:
        text = (pathlib.Path(root) / name).read_text(encoding='utf-8', errors='replace')
        for value, line, how in literal_places(text, translators):
            if how in ('marked', 'hidden') or not CYRILLIC.search(value):
                continue
            previous = found.get(value)
            if previous is None or previous[1] == 'table':
                found[value] = (f'{name}:{line}', how)
    return found


def escaped(line):
    return line.replace('\\', '\\\\').replace('"', '\\"').replace('\n', '\\n')


def template_lines(root):
    lines = {}
    for path in sorted((pathlib.Path(root) / 'workstation').rglob('*.xml')):
        tree = ET.parse(path).getroot()
        if tree.tag != 'report-template':
            continue
        for line in tree.iter('line'):
            if line.text:
                lines.setdefault(escaped(line.text), str(path.relative_to(root)))
    return lines


def map_catalogue_names(root):
    """The group names and the maps' names the shipped map catalogue shows."""
    path = pathlib.Path(root) / MAP_CATALOGUE
    if not path.exists():
        return {}
    ini = configparser.ConfigParser(interpolation=None, strict=False)
    ini.optionxform = str
    ini.read(path, encoding='utf-8')
    names = {}
    if ini.has_section('MapsDirs'):
        for value in ini['MapsDirs'].values():
            names.setdefault(escaped(value), MAP_CATALOGUE)
    for section in ini.sections():
        if ini.has_option(section, 'Name'):
            names.setdefault(escaped(ini[section]['Name']), MAP_CATALOGUE)
    return names


def problems(english, root):
    files = source_files(root)
    translators = local_translators(root, files)
    literals = source_literals(root, files, translators)
    wanted = {**map_catalogue_names(root), **template_lines(root), **message_ids(root, files, translators)}
    wanted.update({text: where for text, (where, how) in literals.items() if how == 'table'})
    found = [(where, f'no English for "{text}"') for text, where in wanted.items()
             if CYRILLIC.search(text) and text not in english]
    found += [(where, f'"{text}" is shown as written: pass it through tr()')
              for text, (where, how) in literals.items() if how == 'shown']
    found += [(where, f'"{english.get(text, text)}": {advice}')
              for text, where in wanted.items() for rule, advice in WORDING if rule.search(english.get(text, text))]
    return sorted(found)


def main():
    root = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else pathlib.Path(__file__).resolve().parent.parent
    found = problems(catalogue(sys.argv[1]), root)
    for where, what in found:
        print(f'{where}: {what}')
    if found:
        return 1
    print('every text written in Russian has its English')
    return 0


if __name__ == '__main__':
    sys.exit(main())
