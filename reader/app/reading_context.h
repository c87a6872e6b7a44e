// The reading state of one Bible. The reading core keeps the open Bible's
// state in process-wide records (the text database, the verse window, the
// word-index reader, the record cache, the companions, the tag list, the
// position in readerState). A Bible read beside the open one keeps its own
// copies of all of them in a ReadingContext and swaps them in for the time it
// reads, so the open Bible's state is never disturbed.
#pragma once

#include <memory>

// One module's copy of its reading state, made on first use with the values
// the module starts with (nothing open).
class ReadingStateSlot {
 public:
  template <typename T>
  T& Get() {
    if (!m_state) m_state = std::make_shared<T>();
    return *static_cast<T*>(m_state.get());
  }

 private:
  std::shared_ptr<void> m_state;
};

struct ReadingContext {
  ReadingStateSlot textDb, verseWindow, wordIndexWindow, searchDb, wordIndex, recordCache, companion, discovery,
      tagList, position;
};

// Exchanges the process-wide reading state with the context's. Settings
// (display switches, the tag-state switches, the search settings) stay where
// they are: both Bibles are shown with them.
void SwapReadingContext(ReadingContext& context);

// Swaps the context in for its lifetime. While it lives, the core's calls
// into the windows (repaint, frame title, lexicon mode, the script
// sequencer) and its message boxes reach nothing: the Bible read here is not
// the one the windows show.
class ReadingContextScope {
 public:
  explicit ReadingContextScope(ReadingContext& context);
  ~ReadingContextScope();
  ReadingContextScope(const ReadingContextScope&) = delete;
  ReadingContextScope& operator=(const ReadingContextScope&) = delete;

 private:
  struct Saved;
  ReadingContext& m_context;
  std::unique_ptr<Saved> m_saved;
};
