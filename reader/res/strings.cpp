// The string table. Messages are the reader's own texts, used exactly; the
// copyright strings are short notices written for this program: they name
// the translation and say where its publisher's notice is found.
#include "reader/res/strings.h"

#include <map>

#include "reader/res/resource_ids.h"

namespace {

std::wstring Notice(const wchar_t* translation) {
  return std::wstring(translation) +
         L": the publisher's copyright notice is printed in the front matter of the translation's editions "
         L"and published on the publisher's web site. Please read it there before copying text.";
}

const std::map<int, std::wstring>& Table() {
  static const std::map<int, std::wstring> table = {
      {3103, L"King James Version (Authorized Version, 1611; text of 1769): public domain, except in the United "
             L"Kingdom, where the rights are vested in the Crown; see the notice of the Crown's patentee in "
             L"British editions."},
      {3104, Notice(L"New King James Version")},
      {3105, Notice(L"New American Standard Bible")},
      {3106, Notice(L"La Biblia de las Americas")},
      {3107, Notice(L"NET Bible")},
      {3108, Notice(L"Modern King James Version")},
      {3109, Notice(L"Literal Translation of the Holy Bible")},
      {3110, Notice(L"GRAMCORD Greek New Testament")},
      {3111, Notice(L"Reina-Valera 1960")},
      {3112, Notice(L"Revised Standard Version")},
      {3113, Notice(L"New Revised Standard Version")},
      {3114, Notice(L"Contemporary English Version")},
      {3115, Notice(L"Today's English Version")},
      {3116, Notice(L"Luther Bible")},
      {3117, L"Lutherbibel: der Urheberrechtshinweis des Verlags steht im Vorspann der Ausgaben und auf der "
             L"Website des Verlags."},
      {3118, Notice(L"UBS Greek New Testament")},
      {3119, Notice(L"Albanian Bible")},
      {35000, L"Requested text not found."},
      {35002, L"No Bible texts found.\r\nPlease copy Bible text(s) (e.g. KjvBible.pdb) into\r\n"
              L"\"\\My Documents\\Bible\" on your PocketPC."},
      {35003, L"Please select a Bible."},
      {35004, L"Do you first want to save your existing bookmarks?"},
      {35005, L"Unable to read bookmarks file."},
      {35006, L"Unable to write bookmarks file."},
      {57344, L"Vellicor"},
  };
  return table;
}

}  // namespace

// The result tells whether the id exists; text may be null when only that is wanted.
bool LoadString(int id, std::wstring* text) {
  auto it = Table().find(id);
  if (it == Table().end()) {
    // Clearing keeps a caller who ignores the result from showing the text of an earlier load.
    if (text) text->clear();
    return false;
  }
  if (text) *text = it->second;
  return true;
}

// An unknown id gives an empty string here, since the result of the other overload is dropped; use
// that one where a missing string must be noticed.
std::wstring LoadString(int id) {
  std::wstring text;
  LoadString(id, &text);
  return text;
}

// This text is not in the table, so LoadString cannot find it. The static keeps the returned
// reference valid after the call. Lines end in \r\n, the form Windows edit controls expect.
const std::wstring& VersionBanner() {
  static const std::wstring banner =
      L"Vellicor Bible Reader\r\nVersion 3.0 for Linux\r\n\r\n"
      L"Reads Bible texts and their companion works from the \"My Documents\\Bible\" folder of the device "
      L"folder, twelve verses at a time.\r\n\r\n"
      L"Move with the arrows of the command bar or the arrow keys; tap the location bar to choose a verse.\r\n\r\n"
      L"Press F1 or choose Help for the reader's help page.";
  return banner;
}
