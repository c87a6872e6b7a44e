// The reading state of one Bible. The reading core keeps the open Bible's
// state in process-wide records (the text database, the verse window, the
// word-index reader, the record cache, the companions, the tag list, the
// position in readerState). A Bible read beside the open one keeps its own
// copies of all of them in a ReadingContext and swaps them in for the time it
// reads, so the open Bible's state is never disturbed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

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

// Exchanges two objects of plain bytes (buffers, fixed records) a block at a
// time: far quicker than std::swap's element by element for large buffers.
inline void SwapBytes(void* a, void* b, size_t n) {
  auto* pa = static_cast<unsigned char*>(a);
  auto* pb = static_cast<unsigned char*>(b);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, pa + i, 8);
    std::memcpy(&y, pb + i, 8);
    std::memcpy(pa + i, &y, 8);
    std::memcpy(pb + i, &x, 8);
  }
  for (; i < n; ++i) {
    const unsigned char c = pa[i];
    pa[i] = pb[i];
    pb[i] = c;
  }
}

// How many leading bytes of a zero-filled buffer hold something.
inline size_t BytesInUse(const void* buffer, size_t n) {
  const auto* p = static_cast<const unsigned char*>(buffer);
  while (n >= 8) {
    uint64_t word;
    std::memcpy(&word, p + n - 8, 8);
    if (word != 0) break;
    n -= 8;
  }
  while (n > 0 && p[n - 1] == 0) --n;
  return n;
}

template <typename T>
void SwapRaw(T& a, T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  SwapBytes(&a, &b, sizeof a);
}

// A text buffer holds a string: what follows its terminator is never read.
template <size_t N>
void SwapText(char (&a)[N], char (&b)[N]) {
  const size_t la = strnlen(a, N - 1), lb = strnlen(b, N - 1);
  SwapBytes(a, b, (la > lb ? la : lb) + 1);
}

struct ReadingContext {
  ReadingStateSlot pdbFile, textDb, verseWindow, wordIndexWindow, searchDb, wordIndex, recordCache, companion, discovery,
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
  // From here on the core's message boxes and beeps reach the user again (a
  // search in this Bible says what it did not find); the windows still hear
  // nothing.
  void LetMessagesThrough();

 private:
  struct Saved;
  ReadingContext& m_context;
  std::unique_ptr<Saved> m_saved;
};
