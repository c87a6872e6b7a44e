#include "tools/builder/osis_text.h"

#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace {

enum class ElementKind {
  kText,      // its text is the verse's text (w, transChange, divineName, q, seg, ...)
  kBoundary,  // a marker or container between words (l, lb, div, chapter, milestone, ...)
  kDropped,   // its whole content is left out (note, headings that are not scripture)
};

QString LocalName(QStringView qualified) {
  qsizetype colon = qualified.lastIndexOf(u':');
  return (colon < 0 ? qualified : qualified.mid(colon + 1)).toString();
}

ElementKind KindOf(const QString& name, bool canonical) {
  if (name == u"note") return ElementKind::kDropped;
  // Psalm superscriptions are marked canonical: they are scripture and stay.
  if (name == u"title" || name == u"head") return canonical ? ElementKind::kBoundary : ElementKind::kDropped;
  if (name == u"speaker") return ElementKind::kDropped;
  static const char16_t* const kBoundaries[] = {u"l", u"lg", u"lb", u"div", u"p", u"chapter", u"milestone",
                                               u"verse", u"list", u"item", u"table", u"row", u"cell"};
  for (const char16_t* b : kBoundaries) {
    if (name == QStringView(b)) return ElementKind::kBoundary;
  }
  return ElementKind::kText;
}

bool IsOpening(QChar c) {
  return c == u'(' || c == u'[' || c == u'\u201C' || c == u'\u2018' || c == u'\u00AB' || c == u'\u00BF' ||
         c == u'\u00A1';
}

// Spanish texts mark an added enclitic pronoun as added words glued to its
// verb ("díjo<transChange>le</transChange>" is "díjole"); such a pronoun stays
// joined unless the word before it is one that takes no enclitic.
bool IsEncliticAfter(QStringView added, QStringView previousWord) {
  static const char16_t* const kEnclitics[] = {u"le", u"les", u"lo", u"los", u"la", u"las", u"me", u"te",
                                               u"se", u"nos", u"os", u"selo", u"sela", u"selos", u"selas"};
  static const char16_t* const kNoEnclitic[] = {u"no", u"que", u"y", u"e", u"o", u"u", u"ni", u"como",
                                                u"cuanto", u"cuánto", u"os", u"nos", u"ellos", u"ellas",
                                                u"él", u"ella", u"yo", u"tú", u"si", u"mas", u"más", u"pues",
                                                u"porque", u"cuando", u"donde", u"á", u"a", u"de", u"en",
                                                u"con", u"por", u"para", u"sin"};
  bool enclitic = false;
  for (const char16_t* e : kEnclitics) {
    enclitic = enclitic || added.compare(QStringView(e), Qt::CaseInsensitive) == 0;
  }
  if (!enclitic) return false;
  for (const char16_t* w : kNoEnclitic) {
    if (previousWord.compare(QStringView(w), Qt::CaseInsensitive) == 0) return false;
  }
  return true;
}

// Collects the verse text. A boundary or dropped element leaves a pending
// break: when text follows it directly and both sides are word characters, a
// blank goes between them so that "born</q><note>…</note><q>Son" does not
// become "bornSon". Added words (transChange) are set off the same way.
class TextSink {
 public:
  enum class BreakKind { kNone, kPlain, kBeforeAdded };

  explicit TextSink(OsisConversion* result) : result_(result) {}

  void Break(BreakKind kind = BreakKind::kPlain) {
    if (pending_ != BreakKind::kPlain) pending_ = kind;
  }

  void NoteDropped() {
    afterNote_ = true;
    Break();
  }

  // A note kept: its mark goes right after the word before it. False where
  // the text is not scripture (the note goes with it).
  bool NoteKept(char mark) {
    if (afterBookEnd_ || !openNonScripture_.isEmpty()) return false;
    while (!out_.isEmpty() && out_.back().isSpace()) out_.chop(1);
    out_ += QChar(mark);
    afterNote_ = true;
    Break();
    return true;
  }

  // Milestone divs: after the end of a book, and inside a glossary or an
  // introduction, the text is not scripture and is left out.
  void OnDiv(QStringView type, QStringView startId, QStringView endId) {
    if (type == u"book" && !endId.isEmpty()) afterBookEnd_ = true;
    if (!IsNonScriptureDiv(type)) return;
    if (!startId.isEmpty()) openNonScripture_.append(startId.toString());
    if (!endId.isEmpty()) openNonScripture_.removeAll(endId.toString());
  }

  void Append(QStringView chunk) {
    if (afterBookEnd_ || !openNonScripture_.isEmpty()) {
      if (!chunk.trimmed().isEmpty()) result_->nonScriptureDropped = true;
      return;
    }
    QString clean = StripUsfmCodes(chunk);
    clean.remove(QChar(kNoteMark));
    clean.remove(QChar(kCrossReferenceMark));
    if (clean.isEmpty()) return;
    if (afterNote_ && !clean.trimmed().isEmpty()) {
      // "coins</q> <note>…</note>? Not": the blank before the note belonged
      // to it, not before the question mark.
      QChar first = clean.trimmed().front();
      if (QStringLiteral(",.;:?!").contains(first)) {
        while (!out_.isEmpty() && out_.back().isSpace()) out_.chop(1);
        bool blankAfter = clean.back().isSpace();
        clean = clean.trimmed();
        if (blankAfter) clean += u' ';
      }
      afterNote_ = false;
    }
    if (pending_ != BreakKind::kNone) {
      QChar next = clean.front();
      if (!out_.isEmpty() && !next.isSpace()) {
        QChar prev = out_.back();
        bool joined =
            pending_ == BreakKind::kBeforeAdded && IsEncliticAfter(QStringView(clean).trimmed(), LastWord());
        if (!joined && !prev.isSpace() && !IsOpening(prev) && (next.isLetterOrNumber() || IsOpening(next))) {
          out_ += u' ';
          // After a note's mark the blank is the one the note stood before.
          if (prev != QChar(kNoteMark) && prev != QChar(kCrossReferenceMark)) ++result_->blanksInserted;
        }
      }
      pending_ = BreakKind::kNone;
    }
    out_ += clean;
  }

  QString Finish() const { return out_.simplified(); }

 private:
  // Removes backslash codes left over from USFM ("\nd", "\+nd*"): a backslash,
  // an optional "+", letters and digits, an optional "*".
  QString StripUsfmCodes(QStringView chunk) {
    QString out;
    out.reserve(chunk.size());
    for (qsizetype i = 0; i < chunk.size(); ++i) {
      if (chunk[i] != u'\\') {
        out += chunk[i];
        continue;
      }
      ++result_->usfmCodes;
      qsizetype j = i + 1;
      if (j < chunk.size() && chunk[j] == u'+') ++j;
      while (j < chunk.size() && chunk[j].isLetterOrNumber() && chunk[j].unicode() < 0x80) ++j;
      if (j < chunk.size() && chunk[j] == u'*') ++j;
      i = j - 1;
    }
    return out;
  }

  static bool IsNonScriptureDiv(QStringView type) {
    static const char16_t* const kTypes[] = {u"glossary", u"introduction", u"preface", u"front", u"back",
                                             u"coverPage", u"titlePage", u"index", u"concordance",
                                             u"bibliography", u"acknowledgement", u"dedication",
                                             u"publicationData", u"map", u"x-introduction"};
    for (const char16_t* t : kTypes) {
      if (type == QStringView(t)) return true;
    }
    return false;
  }

  QStringView LastWord() const {
    qsizetype start = out_.size();
    while (start > 0 && out_[start - 1].isLetterOrNumber()) --start;
    return QStringView(out_).mid(start);
  }

  OsisConversion* result_;
  QString out_;
  BreakKind pending_ = BreakKind::kNone;
  bool afterNote_ = false;
  bool afterBookEnd_ = false;
  QStringList openNonScripture_;
};

bool ConvertWithXmlReader(const QString& fragment, OsisConversion* result, bool keepNotes) {
  QXmlStreamReader xml(QStringLiteral("<osisFragment>") + fragment + QStringLiteral("</osisFragment>"));
  xml.setNamespaceProcessing(false);
  TextSink sink(result);
  int notes = 0, headings = 0;
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::StartElement: {
        QString name = LocalName(xml.qualifiedName());
        const QXmlStreamAttributes attributes = xml.attributes();
        bool canonical = attributes.value(QStringLiteral("canonical")) == QStringLiteral("true");
        if (name == u"div") {
          sink.OnDiv(attributes.value(QStringLiteral("type")), attributes.value(QStringLiteral("sID")),
                     attributes.value(QStringLiteral("eID")));
        }
        ElementKind kind = KindOf(name, canonical);
        if (kind == ElementKind::kDropped && name == u"note" && keepNotes) {
          bool crossReference = attributes.value(QStringLiteral("type")) == QStringLiteral("crossReference");
          QString words = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
          if (words.isEmpty()) {
            ++notes;
            sink.NoteDropped();
          } else if (sink.NoteKept(crossReference ? kCrossReferenceMark : kNoteMark)) {
            result->notes.push_back({words.toStdString(), crossReference});
          }
        } else if (kind == ElementKind::kDropped) {
          (name == u"note" ? notes : headings)++;
          xml.skipCurrentElement();
          if (name == u"note") sink.NoteDropped();
        }
        if (kind != ElementKind::kText) sink.Break();
        if (name == u"transChange") sink.Break(TextSink::BreakKind::kBeforeAdded);
        break;
      }
      case QXmlStreamReader::EndElement: {
        QString name = LocalName(xml.qualifiedName());
        if (KindOf(name, true) != ElementKind::kText || name == u"transChange") sink.Break();
        break;
      }
      case QXmlStreamReader::Characters:
        sink.Append(xml.text());
        break;
      default:
        break;
    }
  }
  if (xml.hasError()) return false;
  result->text = sink.Finish().toStdString();
  result->notesDropped = notes;
  result->headingsDropped = headings;
  return true;
}

// The entity at text[i] ("&amp;", "&#233;", "&#xE9;"); false when it is none.
bool DecodeEntity(const QString& text, qsizetype i, QString* decoded, qsizetype* length) {
  qsizetype semi = text.indexOf(u';', i);
  if (semi < 0 || semi - i > 10) return false;
  QStringView name = QStringView(text).mid(i + 1, semi - i - 1);
  static const std::pair<const char16_t*, char16_t> kNamed[] = {
      {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}};
  for (const auto& [n, c] : kNamed) {
    if (name == QStringView(n)) {
      *decoded = QChar(c);
      *length = semi - i + 1;
      return true;
    }
  }
  if (name.size() > 1 && name[0] == u'#') {
    bool ok = false;
    uint code = name[1] == u'x' || name[1] == u'X' ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
    if (!ok || code == 0 || code > 0x10FFFF) return false;
    char32_t c = code;
    *decoded = QString::fromUcs4(&c, 1);
    *length = semi - i + 1;
    return true;
  }
  return false;
}

// The value of attribute `name` in the text of a tag, or "".
QStringView AttributeOf(QStringView tag, QStringView name) {
  for (qsizetype at = tag.indexOf(name); at >= 0; at = tag.indexOf(name, at + 1)) {
    qsizetype eq = at + name.size();
    bool wordStart = at > 0 && tag[at - 1].isSpace();
    if (!wordStart || eq + 1 >= tag.size() || tag[eq] != u'=' || (tag[eq + 1] != u'"' && tag[eq + 1] != u'\'')) {
      continue;
    }
    qsizetype close = tag.indexOf(tag[eq + 1], eq + 2);
    if (close < 0) return {};
    return tag.mid(eq + 2, close - eq - 2);
  }
  return {};
}

// Reads a fragment that is not well-formed: tags are recognised by their
// brackets, dropped elements are left out up to their end tag, entities are
// decoded, and everything else is text.
void ConvertTolerantly(const QString& s, OsisConversion* result, bool keepNotes) {
  TextSink sink(result);
  int dropDepth = 0;
  QString chunk;
  // A note being kept: its words so far.
  bool inKeptNote = false, crossReference = false;
  QString noteWords;
  auto flush = [&] {
    if (dropDepth == 0) sink.Append(chunk);
    else if (inKeptNote) noteWords += chunk;
    chunk.clear();
  };
  for (qsizetype i = 0; i < s.size(); ++i) {
    QChar c = s[i];
    if (c == u'<') {
      flush();
      qsizetype close = s.indexOf(u'>', i + 1);
      if (close < 0) {
        result->truncatedTag = true;
        break;
      }
      QStringView tag = QStringView(s).mid(i + 1, close - i - 1).trimmed();
      i = close;
      if (tag.isEmpty() || tag[0] == u'!' || tag[0] == u'?') continue;
      bool closing = tag[0] == u'/';
      bool selfClosing = tag.endsWith(u'/');
      qsizetype start = closing ? 1 : 0, end = start;
      while (end < tag.size() && (tag[end].isLetterOrNumber() || tag[end] == u':' || tag[end] == u'_' ||
                                  tag[end] == u'-')) {
        ++end;
      }
      QString name = LocalName(tag.mid(start, end - start));
      bool canonical = AttributeOf(tag, u"canonical") == u"true";
      if (name == u"div" && !closing) {
        sink.OnDiv(AttributeOf(tag, u"type"), AttributeOf(tag, u"sID"), AttributeOf(tag, u"eID"));
      }
      ElementKind kind = KindOf(name, closing ? true : canonical);
      if (kind == ElementKind::kDropped && !closing && !selfClosing) {
        if (dropDepth == 0 && name == u"note" && keepNotes) {
          inKeptNote = true;
          crossReference = AttributeOf(tag, u"type") == u"crossReference";
          noteWords.clear();
        } else if (dropDepth == 0) {
          (name == u"note" ? result->notesDropped : result->headingsDropped)++;
        }
        ++dropDepth;
      } else if (closing && (name == u"note" || name == u"title" || name == u"head" || name == u"speaker") &&
                 dropDepth > 0) {
        --dropDepth;
        if (name == u"note" && dropDepth == 0 && inKeptNote) {
          inKeptNote = false;
          QString words = noteWords.simplified();
          if (!words.isEmpty() && sink.NoteKept(crossReference ? kCrossReferenceMark : kNoteMark)) {
            result->notes.push_back({words.toStdString(), crossReference});
          } else {
            ++result->notesDropped;
            sink.NoteDropped();
          }
        } else if (name == u"note" && dropDepth == 0) {
          sink.NoteDropped();
        }
      } else if (inKeptNote) {
        noteWords += u' ';
      }
      if (kind != ElementKind::kText || (closing && name == u"transChange")) sink.Break();
      if (!closing && !selfClosing && name == u"transChange") sink.Break(TextSink::BreakKind::kBeforeAdded);
    } else if (c == u'&') {
      QString decoded;
      qsizetype length = 0;
      if (DecodeEntity(s, i, &decoded, &length)) {
        chunk += decoded;
        i += length - 1;
      } else {
        chunk += c;
      }
    } else {
      chunk += c;
    }
  }
  flush();
  if (inKeptNote) ++result->notesDropped;  // cut off by the fragment's end
  result->text = sink.Finish().toStdString();
}

}  // namespace

OsisConversion ConvertOsisFragment(std::string_view fragment, bool keepNotes) {
  QString text = QString::fromUtf8(fragment.data(), static_cast<qsizetype>(fragment.size()));
  OsisConversion result;
  if (ConvertWithXmlReader(text, &result, keepNotes)) return result;
  result = OsisConversion{};
  result.wellFormed = false;
  ConvertTolerantly(text, &result, keepNotes);
  return result;
}
