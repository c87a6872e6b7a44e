/*
 * Reads a keyed dictionary export and turns each entry's XML fragment into a title and a text in
 * code page 1252 characters. ImportStrongsDictionary first settles the language from the whole
 * text, then cuts it at the "$$$" keys and passes each body to ConvertStrongsEntry. There
 * ParseFragment sorts the character data into the buffers of one Collected, the parts are
 * repaired, transliterated and joined, and FoldToCp1252 comes last. Cross reference tags travel as
 * private-use characters until that last step, because it replaces ordinary angle brackets.
 */
#include "tools/builder/strongs_import.h"

#include <QList>
#include <QString>
#include <QXmlStreamReader>

#include <cstdio>
#include <vector>

#include "platform/codepage.h"
#include "tools/builder/tagged_text_writer.h"

namespace {

// Where the text of an element goes.
enum class Sink { kInherit, kDrop, kTitle, kTrans, kPron, kRef };

// The have flags are set when an element ends, so all text inside the first title, transliteration
// or pronunciation is gathered, nested elements included.
struct Collected {
  QString title, trans, pron, body, refText;
  bool head = true;  // before the end of the first pronunciation or the definition
  bool haveTitle = false, haveTrans = false, havePron = false;
};

// A cross reference's tag travels as these until the text is folded.
constexpr char16_t kTagOpen = 0xE000;
constexpr char16_t kTagClose = 0xE001;

// Control characters are refused even where the code page has a place for them; FoldToCp1252 turns
// tabs and line ends into blanks before asking.
bool Encodable(char32_t c) { return UnicodeToCp1252(c) >= 0 && c >= 0x20; }

// Marks the code page can carry on a letter (grave, acute, circumflex,
// tilde, diaeresis, ring, cedilla).
bool KeptMark(char32_t c) {
  return c == 0x0300 || c == 0x0301 || c == 0x0302 || c == 0x0303 || c == 0x0308 || c == 0x030A || c == 0x0327;
}

// Characters the code page lacks: marks it cannot show are dropped from
// their letter ("ō" is written "o", "ḗ" "é"); a few signs have a stand-in;
// anything else is left out.
QString FoldToCp1252(const QString& text, StrongsImportReport* report) {
  QString out;
  // Composing first lets a letter and its marks be judged as one character, wherever Unicode has a
  // single code for them.
  for (char32_t c : text.normalized(QString::NormalizationForm_C).toUcs4()) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    if (c == '<') c = 0x2039;  // the renderer takes "<" for a tag
    if (c == '>') c = 0x203A;
    if (c == kTagOpen || c == kTagClose) {
      out.append(QChar(c == kTagOpen ? u'<' : u'>'));
      continue;
    }
    if (Encodable(c)) {
      out.append(QString::fromUcs4(&c, 1));
      continue;
    }
    if (c == 0x02BC || c == 0x02BE || c == 0x02BF || c == 0x201B || c == 0x02B9 || c == 0x02BB || c == 0x2032) {
      out.append(QChar(u'\''));
      ++report->foldedCharacters;
      continue;
    }
    if (c == 0x2010 || c == 0x2011) {
      out.append(QChar(u'-'));
      ++report->foldedCharacters;
      continue;
    }
    // First try: keep the marks of KeptMark and recompose. U+1E17 is e, macron and acute; the
    // macron goes and "é" remains.
    QString kept;
    for (char32_t d : QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D).toUcs4()) {
      bool mark = QChar::category(d) == QChar::Mark_NonSpacing;
      if (!mark || KeptMark(d)) kept.append(QString::fromUcs4(&d, 1));
    }
    kept = kept.normalized(QString::NormalizationForm_C);
    // Both conditions matter: a lone combining mark can leave nothing at all, which must count as
    // dropped, not folded.
    bool ok = !kept.isEmpty();
    for (char32_t k : kept.toUcs4()) ok = ok && Encodable(k);
    if (!ok) {
      // Without the marks the code page keeps.
      kept.clear();
      // Second try, with no marks: "ś" keeps its acute in the first try, but the code page has no
      // such letter, so it ends as "s".
      for (char32_t d : QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D).toUcs4()) {
        if (QChar::category(d) != QChar::Mark_NonSpacing) kept.append(QString::fromUcs4(&d, 1));
      }
      ok = !kept.isEmpty();
      for (char32_t k : kept.toUcs4()) ok = ok && Encodable(k);
    }
    if (ok) {
      out.append(kept);
      ++report->foldedCharacters;
    } else {
      ++report->droppedCharacters;
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      if (report->dropped.find(code) == std::string::npos) report->dropped += (report->dropped.empty() ? "" : " ") + std::string(code);
    }
  }
  return out;
}

QString* SinkBuffer(Sink sink, Collected& c) {
  switch (sink) {
    case Sink::kTitle: return &c.title;
    case Sink::kTrans: return &c.trans;
    case Sink::kPron: return &c.pron;
    case Sink::kRef: return &c.refText;
    // kDrop ends here; callers take nullptr as "discard the text".
    default: return nullptr;
  }
}

// The sink text goes to: the innermost element that decides, else the body
// once the head is over.
QString* Effective(const std::vector<Sink>& stack, Collected& c) {
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    // An element without a rule of its own, such as one for emphasis, leaves its text to the
    // element around it.
    if (*it == Sink::kInherit) continue;
    return SinkBuffer(*it, c);
  }
  return c.head ? nullptr : &c.body;
}

// Takes the first run of digits and strips its leading zeros, leaving at least one digit: "G03056"
// gives "3056", "000" gives "0". Without digits the result is empty.
QString DigitsOf(const QString& text) {
  QString digits;
  for (QChar ch : text) {
    if (ch.isDigit()) digits.append(ch);
    else if (!digits.isEmpty()) break;
  }
  while (digits.size() > 1 && digits.front() == u'0') digits.remove(0, 1);
  return digits;
}

bool ParseFragment(std::string_view fragment, char language, Collected* c, StrongsImportReport* report) {
  // XML allows a single root element, so the wrapper lets a fragment hold several elements or bare
  // text at its top level.
  QString wrapped = QStringLiteral("<r>") +
                    QString::fromUtf8(fragment.data(), static_cast<qsizetype>(fragment.size())) +
                    QStringLiteral("</r>");
  QXmlStreamReader xml(wrapped);
  std::vector<Sink> stack;
  std::vector<QString> names;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      QString name = xml.name().toString();
      QString type = xml.attributes().value(QStringLiteral("type")).toString();
      Sink sink = Sink::kInherit;
      if (name == u"orth") {
        // While the head lasts, the first "trans" form and the first untyped form are kept and
        // repeats are dropped. After it, a "trans" form is ordinary text of the definition, but an
        // untyped one is still dropped.
        if (type == u"writing") sink = Sink::kDrop;
        else if (type == u"trans") sink = c->head && !c->haveTrans ? Sink::kTrans : (c->head ? Sink::kDrop : Sink::kInherit);
        else sink = c->head && !c->haveTitle ? Sink::kTitle : Sink::kDrop;
      } else if (name == u"pron") {
        // A later pronunciation has no buffer of its own and stays in the text around it.
        sink = c->head && !c->havePron ? Sink::kPron : Sink::kInherit;
      } else if (name == u"def") {
        // Set at the start tag, so that the definition's own text already reaches the body.
        c->head = false;
      } else if (name == u"ref") {
        // The reference is gathered apart, because its tag can be built only once its whole text
        // is known.
        c->refText.clear();
        sink = Sink::kRef;
      } else if (name == u"lb") {
        // A line break element has no text; the blank keeps the words on either side apart.
        if (QString* out = Effective(stack, *c)) out->append(u' ');
      }
      stack.push_back(sink);
      names.push_back(name);
    } else if (xml.isEndElement()) {
      if (stack.empty()) continue;
      Sink sink = stack.back();
      QString name = names.back();
      // Popped before the reference is handed on below, so that Effective finds the surrounding
      // element and not the reference itself.
      stack.pop_back();
      names.pop_back();
      if (sink == Sink::kTitle) c->haveTitle = true;
      if (sink == Sink::kTrans) c->haveTrans = true;
      if (sink == Sink::kPron) {
        c->havePron = true;
        // Text after the pronunciation thus reaches the body even in an entry without a definition
        // element.
        c->head = false;
      }
      if (sink == Sink::kRef) {
        QString text = c->refText.trimmed();
        QString number = DigitsOf(text);
        QString out = text;
        // Only references into the same dictionary get a tag: with language 'G', "G3004" becomes
        // "G3004<3004>", while "H430" stays as it is.
        if (!text.isEmpty() && text.front() == QChar(language) && !number.isEmpty()) {
          out += QChar(kTagOpen) + number + QChar(kTagClose);
          ++report->crossReferences;
        }
        if (QString* target = Effective(stack, *c)) target->append(out);
      }
    } else if (xml.isCharacters()) {
      if (QString* out = Effective(stack, *c)) out->append(xml.text());
    }
  }
  return !xml.hasError();
}

// A fragment that is not well-formed: its text without the markup.
QString PlainText(std::string_view fragment) {
  QString text = QString::fromUtf8(fragment.data(), static_cast<qsizetype>(fragment.size()));
  QString out;
  bool inTag = false;
  for (QChar ch : text) {
    // Everything between "<" and ">" is skipped; a "<" that is never closed drops the rest of the
    // fragment.
    if (ch == u'<') inTag = true;
    else if (ch == u'>') inTag = false;
    else if (!inTag) out.append(ch);
  }
  out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  out.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
  out.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
  // The ampersand comes last, or "&amp;lt;" would be decoded twice and end as "<" instead of
  // "&lt;".
  out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return out;
}

// Which script the export's words are in, by count of letters.
bool MostlyHebrew(std::string_view utf8) {
  QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  size_t greek = 0, hebrew = 0;
  for (QChar ch : text) {
    char16_t c = ch.unicode();
    if ((c >= 0x0370 && c <= 0x03FF) || (c >= 0x1F00 && c <= 0x1FFF)) ++greek;
    if (c >= 0x05D0 && c <= 0x05EA) ++hebrew;
  }
  // A tie, as in a text with neither script, counts as Greek.
  return hebrew > greek;
}

}  // namespace

DictionarySource ConvertStrongsEntry(uint32_t number, std::string_view fragment, char language,
                                     StrongsImportReport* report) {
  DictionarySource entry;
  entry.number = number;
  Collected c;
  QString text;
  // On failure the half-filled buffers are ignored: the title stays empty and the text is taken
  // from the raw fragment.
  if (ParseFragment(fragment, language, &c, report)) {
    QString head = c.trans.simplified();
    QString pron = c.pron.simplified();
    if (!pron.isEmpty()) head += (head.isEmpty() ? QStringLiteral("(") : QStringLiteral(" (")) + pron + u')';
    QString body = c.body.simplified();
    if (language == 'H') {
      // The Hebrew export writes omega with tonos where it means s with acute
      // (the letter sin): "yiώrâ'êl" is "yiśrâ'êl".
      for (QString* part : {&head, &body}) {
        // This must come before the transliteration below, which would read the omega as Greek and
        // write "w".
        part->replace(QChar(0x03CE), QChar(0x015B));
        part->replace(QChar(0x1F7D), QChar(0x015B));
      }
    }
    // Words in Greek or Hebrew letters inside the transliteration or the
    // definition.
    for (QString* part : {&head, &body}) {
      std::string partText = part->toStdString();
      if (HasGreekLetters(partText) || HasHebrewLetters(partText)) {
        *part = QString::fromStdString(TransliterateOriginal(partText, false));
      }
    }
    // With all parts present the text reads "logos (log'-os): something said"; an empty part takes
    // its punctuation with it.
    text = head.isEmpty() ? body : body.isEmpty() ? head : head + QStringLiteral(": ") + body;
    entry.title = TransliterateOriginal(c.title.simplified().toStdString(), false);
  } else {
    report->warnings.push_back("entry " + std::to_string(number) + ": not well-formed; its text is kept without markup");
    text = PlainText(fragment).simplified();
  }
  entry.text = FoldToCp1252(text, report).toStdString();
  entry.title = FoldToCp1252(QString::fromStdString(entry.title), report).toStdString();
  // The length limit keeps a longer definition that merely contains the phrase out of the count.
  if (entry.text.find("Not Used") != std::string::npos && entry.text.size() < 16) ++report->notUsed;
  return entry;
}

bool ImportStrongsDictionary(std::string_view text, std::vector<DictionarySource>* entries,
                             StrongsImportReport* report) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Settled before the first entry, because the cross references and the sin repair in each entry
  // depend on it.
  report->language = MostlyHebrew(text) ? 'H' : 'G';

  std::string_view key;
  std::string body;
  bool inEntry = false;
  auto finish = [&]() {
    if (!inEntry) return;
    std::string k(key);
    while (!k.empty() && (k.back() == ' ' || k.back() == '\r')) k.pop_back();
    // Five digits at most, so std::stoul can neither throw nor exceed 32 bits; "03056" becomes
    // 3056.
    bool numeric = !k.empty() && k.size() <= 5 && k.find_first_not_of("0123456789") == std::string::npos;
    if (!numeric) {
      report->warnings.push_back("key \"" + k + "\" is not a Strong's number: left out");
      return;
    }
    ++report->entries;
    entries->push_back(ConvertStrongsEntry(static_cast<uint32_t>(std::stoul(k)), body, report->language, report));
  };
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, 3) == "$$$") {
      finish();
      key = line.substr(3);
      body.clear();
      inEntry = true;
    } else if (inEntry) {
      if (!body.empty()) body.push_back('\n');
      body += line;
    } else if (!line.empty()) {
      report->errors.push_back("the export does not begin with a \"$$$\" key");
      return false;
    }
  }
  // The last entry has no key after it to close it.
  finish();
  if (entries->empty()) report->errors.push_back("the export holds no entries");
  return report->errors.empty();
}
