#!/usr/bin/env python3
"""The English check against one small source tree per way a text reaches
the screen: each Russian text without English must be named, and the same
tree with its English must pass. Usage: check_english_test.py [check-english.py]"""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else
                     pathlib.Path(__file__).resolve().parents[2] / 'scripts' / 'check-english.py')

TEMPLATE = '''<?xml version="1.0" encoding="UTF-8"?>
<report-template version="1"><page><band><line>{}</line></band></page></report-template>
'''

# (way, files of the tree, the Russian text it shows, whether English may make it pass)
WAYS = [
    ('tr()', {'workstation/a/Form.cpp': 'void F() { label->setText(tr("Год:")); }'}, 'Год:', True),
    ('translate()', {'workstation/a/Text.cpp':
                     'QString T() { return QCoreApplication::translate("Ctx", "Зона \'"); }'}, "Зона '", True),
    ('QT_TR_NOOP', {'workstation/a/List.cpp': 'const char *const Names[] = {QT_TR_NOOP("По дням")};'},
     'По дням', True),
    ('QT_TRANSLATE_NOOP', {'workstation/a/List.cpp':
                           'const char *const Names[] = {QT_TRANSLATE_NOOP("TMainFrm", "По дням")};'},
     'По дням', True),
    ('a literal set on a widget', {'workstation/a/Form.cpp':
                                   'void F() { YearLabel->setText(QStringLiteral("Год:")); }'}, 'Год:', False),
    ('a literal assigned to a shown field', {'workstation/a/Record.cpp':
                                             'TPoint::TPoint() { Outputs[0].Name = QStringLiteral("Вкл."); }'},
     'Вкл.', False),
    ('a member default', {'workstation/a/Record.h':
                          'struct TSensor {\n    QString StateText0 = QStringLiteral("Включен");\n};'},
     'Включен', False),
    ('a literal returned', {'workstation/a/Zone.cpp':
                            'QString Z(const QString &n) { return QStringLiteral("Геозона: \'") + n; }'},
     "Геозона: '", False),
    ('a table passed to translate()', {'workstation/a/Months.cpp':
                                       'QString MonthName(int i) {\n'
                                       '    static const char *const names[2] = {"январь",\n'
                                       '                                         "февраль"};\n'
                                       '    return QCoreApplication::translate("YearPeriod", names[i]);\n}'},
     'февраль', True),
    ('a named constant passed to translate()', {'workstation/a/Title.cpp':
                                                'const char *const TitleId = "Годовой отчет по парку";\n'
                                                'QString Title() { return QCoreApplication::translate("X", TitleId); }'},
     'Годовой отчет по парку', True),
    ("a file's own translating function", {'workstation/a/Entries.cpp':
                                           'QString Translated(const char *text) { return '
                                           'QCoreApplication::translate("TTrackParamsFrm", text); }\n'
                                           'QString E() { return Translated("График скорости"); }'},
     'График скорости', True),
    ('a template line', {'workstation/a/Report.xml': TEMPLATE.format('Фильтр по геозонам:')},
     'Фильтр по геозонам:', True),
    ('the shipped map catalogue', {'workstation/map/catalogue/Maps.ini':
                                   '[Providers]\n0=OpenStreetMap\n\n[MapsDirs]\n0=Карты\n\n[MapDir0]\nOpenStreetMap=0\n'},
     'Карты', True),
]

# Every tree has a source in English only, as the program's tree has.
PLAIN = {'workstation/a/Plain.cpp': 'void P() { button->setText(tr("OK")); }'}

# Russian that never reaches the screen: the debug log, a comparison with fleet data, comments.
HIDDEN = {'workstation/a/Quiet.cpp':
          '// "Комментарий"\n/* "Тоже" */\n'
          'void Q() { DebugLog(QStringLiteral("Открываем базу: %1").arg(1));\n'
          '  if (name.contains(QStringLiteral("АЗС"))) Log(QStringLiteral("конец периода")); }\n'
          'QRegularExpression R() { return QRegularExpression(R"(^\\d+"\\s*$)"); }'}


def catalogue(texts):
    lines = ['msgid ""', 'msgstr ""', '"Content-Type: text/plain; charset=UTF-8\\n"', '']
    for text in texts:
        escaped = text.replace('"', '\\"')
        lines += [f'msgid "{escaped}"', 'msgstr "English"', '']
    return '\n'.join(lines) + '\n'


class CheckEnglishTest(unittest.TestCase):
    def run_check(self, files, english=()):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            for name, text in {**PLAIN, **files}.items():
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(text + '\n', encoding='utf-8')
            subprocess.run(['git', 'init', '-q'], cwd=root, check=True)
            (root / 'scripts').mkdir()
            shutil.copy(CHECK, root / 'scripts' / 'check-english.py')
            if 'en.po' not in files:
                (root / 'en.po').write_text(catalogue(english), encoding='utf-8')
            # The check's own argument names the tree; a check without it reads the tree it lies in.
            result = subprocess.run([sys.executable, str(root / 'scripts' / 'check-english.py'),
                                     str(root / 'en.po'), str(root)],
                                    cwd=root, capture_output=True, text=True)
            return result.returncode, result.stdout + result.stderr

    def test_each_way_names_russian_without_english(self):
        for way, files, text, _ in WAYS:
            with self.subTest(way=way):
                code, output = self.run_check(files)
                self.assertNotEqual(code, 0, output)
                self.assertIn(text, output)

    def test_each_way_passes_with_its_english_or_names_a_literal_shown_as_written(self):
        for way, files, text, english_helps in WAYS:
            with self.subTest(way=way):
                code, output = self.run_check(files, english=[text, 'январь'])
                if english_helps:
                    self.assertEqual(code, 0, output)
                else:
                    self.assertNotEqual(code, 0, output)
                    self.assertIn('shown as written', output)

    def test_english_a_reader_flags_is_named_until_its_catalogue_rewords_it(self):
        files = {'workstation/a/List.cpp': 'void L() { setWindowTitle(tr("Zones list")); '
                                           'label->setText(tr("Velocity sensor")); '
                                           'Ask(tr("You really wish to close the program?")); }',
                 'workstation/a/Report.xml': TEMPLATE.format('Фильтр по геозонам:')}
        code, output = self.run_check(files, english=['Фильтр по геозонам:'])
        self.assertNotEqual(code, 0, output)
        for text in ('"Zones list": a geofence', '"Velocity sensor": a speed', '"You really wish to close the program?"'):
            self.assertIn(text, output)
        zone_filter = catalogue(['Фильтр по геозонам:']).replace('msgstr "English"', 'msgstr "Zone filter:"')
        code, output = self.run_check({**files, 'en.po': zone_filter})
        self.assertIn('"Zone filter:": a geofence', output)
        with_english = catalogue(['Zones list', 'Velocity sensor', 'You really wish to close the program?',
                                  'Фильтр по геозонам:']).replace('msgstr "English"', 'msgstr "Geofences"')
        code, output = self.run_check({**files, 'en.po': with_english})
        self.assertEqual(code, 0, output)

    def test_russian_that_is_never_shown_passes(self):
        code, output = self.run_check(HIDDEN)
        self.assertEqual(code, 0, output)


if __name__ == '__main__':
    unittest.main()
