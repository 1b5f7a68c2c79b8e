// The engine where RE2 is not built (the Windows build: Debian has no MinGW
// RE2, and the standard library's engine backtracks: one of the families'
// version layouts takes minutes on a long line of blanks). This is a small
// Thompson-NFA engine (the Pike VM): every thread advances one byte at a
// time, so matching is linear in the text and needs no recursion over it.
// It knows what the program's expressions use: literals, ".", classes with
// ranges, \d \w \s and their negations, groups (capturing and "(?:"), "|",
// "*", "+", "?", "{n}", "{n,}", "{n,m}" (each also lazy with "?"), "^", "$".
// The leftmost match is taken and, among its threads, the one a
// backtracking engine would take first, so groups come out as with RE2.
#include "core/link/text_pattern.h"

#include <array>
#include <bitset>
#include <cctype>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace tolva {

namespace {

using ByteSet = std::bitset<256>;

enum class Op : uint8_t { Bytes, Split, Jump, Save, LineStart, LineEnd, Match };

struct Instruction {
  Op op;
  ByteSet bytes{};  // Op::Bytes
  int x = 0;      // Split: preferred target; Jump: target; Save: slot
  int y = 0;      // Split: other target
};

constexpr int kMostRepeats = 1000;  // {n,m} copies its operand; bounds the program

struct SyntaxError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A recursive-descent compiler over the expression (its nesting, not the text).
class Compiler {
 public:
  Compiler(const std::string& expression, bool ignoreCase) : text_(expression), ignoreCase_(ignoreCase) {}

  std::vector<Instruction> Compile(int& groups) {
    Emit({Op::Save, {}, 0});
    Alternation();
    if (pos_ != text_.size()) throw SyntaxError("unbalanced )");
    Emit({Op::Save, {}, 1});
    Emit({Op::Match});
    groups = groups_;
    return std::move(program_);
  }

 private:
  // A piece of the program, [begin, end): quantifiers copy or wrap it.
  struct Piece {
    size_t begin;
    size_t end;
  };

  int Emit(Instruction instruction) {
    program_.push_back(std::move(instruction));
    return static_cast<int>(program_.size() - 1);
  }
  bool More() const { return pos_ < text_.size(); }
  char Peek() const { return text_[pos_]; }
  bool Take(char c) {
    if (More() && Peek() == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  // "a|b|c": split a, next; a; jump end; split b, next; b; jump end; c.
  void Alternation() {
    const size_t begin = program_.size();
    std::vector<std::vector<Instruction>> alternatives;
    Sequence();
    alternatives.push_back(Cut({begin, program_.size()}));
    while (Take('|')) {
      Sequence();
      alternatives.push_back(Cut({begin, program_.size()}));
    }
    std::vector<int> jumps;
    for (size_t i = 0; i < alternatives.size(); ++i) {
      const bool last = i + 1 == alternatives.size();
      const int split = last ? -1 : Emit({Op::Split});
      Append(alternatives[i], begin);
      if (last) break;
      jumps.push_back(Emit({Op::Jump}));
      program_[static_cast<size_t>(split)].x = split + 1;
      program_[static_cast<size_t>(split)].y = static_cast<int>(program_.size());
    }
    for (const int jump : jumps) program_[static_cast<size_t>(jump)].x = static_cast<int>(program_.size());
  }

  void Sequence() {
    while (More() && Peek() != '|' && Peek() != ')') Repeat();
  }

  void Repeat() {
    const size_t begin = program_.size();
    Atom();
    Piece piece{begin, program_.size()};
    while (More()) {
      int least = 0;
      int most = -1;  // -1: no upper bound
      const size_t at = pos_;
      if (Take('*')) {
      } else if (Take('+')) {
        least = 1;
      } else if (Take('?')) {
        most = 1;
      } else if (Peek() == '{' && Counts(least, most)) {
      } else {
        pos_ = at;
        return;
      }
      const bool lazy = Take('?');
      piece = Quantify(piece, least, most, lazy);
    }
  }

  // "{n}", "{n,}" or "{n,m}"; anything else leaves "{" a literal.
  bool Counts(int& least, int& most) {
    size_t p = pos_ + 1;
    auto number = [&](int& value) {
      const size_t start = p;
      value = 0;
      while (p < text_.size() && std::isdigit(static_cast<unsigned char>(text_[p]))) {
        value = value * 10 + (text_[p] - '0');
        if (value > kMostRepeats) throw SyntaxError("repeat count too large");
        ++p;
      }
      return p > start;
    };
    if (!number(least)) return false;
    most = least;
    if (p < text_.size() && text_[p] == ',') {
      ++p;
      if (!number(most)) most = -1;
    }
    if (p >= text_.size() || text_[p] != '}') return false;
    if (most != -1 && most < least) throw SyntaxError("bad repeat range");
    pos_ = p + 1;
    return true;
  }

  std::vector<Instruction> Cut(Piece piece) {
    std::vector<Instruction> body(program_.begin() + static_cast<long>(piece.begin),
                                  program_.begin() + static_cast<long>(piece.end));
    program_.resize(piece.begin);
    return body;
  }

  // Appends a copy of body, its targets moved to where it now stands.
  void Append(const std::vector<Instruction>& body, size_t originalBegin) {
    const int offset = static_cast<int>(program_.size()) - static_cast<int>(originalBegin);
    for (Instruction in : body) {
      if (in.op == Op::Split || in.op == Op::Jump) {
        in.x += offset;
        if (in.op == Op::Split) in.y += offset;
      }
      program_.push_back(std::move(in));
    }
  }

  Piece Quantify(Piece piece, int least, int most, bool lazy) {
    const std::vector<Instruction> body = Cut(piece);
    const size_t begin = program_.size();
    for (int i = 0; i < least; ++i) Append(body, piece.begin);
    auto split = [&](int take, int skip) {
      Instruction in{Op::Split};
      in.x = lazy ? skip : take;
      in.y = lazy ? take : skip;
      return in;
    };
    if (most == -1) {
      // loop: split body, out; body; jump loop
      const int loop = Emit({Op::Split});
      Append(body, piece.begin);
      Instruction back{Op::Jump};
      back.x = loop;
      Emit(back);
      program_[static_cast<size_t>(loop)] = split(loop + 1, static_cast<int>(program_.size()));
    } else {
      // Each optional copy: split body, end-of-all.
      std::vector<int> splits;
      for (int i = least; i < most; ++i) {
        splits.push_back(Emit({Op::Split}));
        Append(body, piece.begin);
      }
      const int end = static_cast<int>(program_.size());
      for (const int s : splits) program_[static_cast<size_t>(s)] = split(s + 1, end);
    }
    if (program_.size() > 64 * 1024) throw SyntaxError("expression too large");
    return {begin, program_.size()};
  }

  void Atom() {
    const char c = text_[pos_++];
    switch (c) {
      case '(': {
        int slot = -1;
        if (Take('?')) {
          if (!Take(':')) throw SyntaxError("unsupported group");
        } else {
          slot = 2 * ++groups_;
          Emit({Op::Save, {}, slot});
        }
        Alternation();
        if (!Take(')')) throw SyntaxError("missing )");
        if (slot >= 0) Emit({Op::Save, {}, slot + 1});
        return;
      }
      case ')':
        throw SyntaxError("unbalanced )");
      case '*':
      case '+':
      case '?':
        throw SyntaxError("nothing to repeat");
      case '^':
        Emit({Op::LineStart});
        return;
      case '$':
        Emit({Op::LineEnd});
        return;
      case '.': {
        ByteSet any;
        any.set();
        any.reset('\n');
        Emit({Op::Bytes, any});
        return;
      }
      case '[':
        Emit({Op::Bytes, Class()});
        return;
      case '\\':
        Emit({Op::Bytes, Escape()});
        return;
      default:
        Emit({Op::Bytes, Literal(static_cast<unsigned char>(c))});
    }
  }

  ByteSet Literal(unsigned char c) const {
    ByteSet set;
    set.set(c);
    if (ignoreCase_) {
      set.set(static_cast<unsigned char>(std::tolower(c)));
      set.set(static_cast<unsigned char>(std::toupper(c)));
    }
    return set;
  }

  static ByteSet Named(char name) {
    ByteSet set;
    for (int b = 0; b < 256; ++b) {
      const bool digit = b >= '0' && b <= '9';
      const bool word = digit || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_';
      const bool space = b == ' ' || b == '\t' || b == '\n' || b == '\r' || b == '\f' || b == '\v';
      switch (std::tolower(static_cast<unsigned char>(name))) {
        case 'd': set[static_cast<size_t>(b)] = digit; break;
        case 'w': set[static_cast<size_t>(b)] = word; break;
        default: set[static_cast<size_t>(b)] = space; break;
      }
    }
    return std::isupper(static_cast<unsigned char>(name)) ? ~set : set;
  }

  // After a backslash: a class name, a control letter or the character itself.
  ByteSet Escape() {
    if (!More()) throw SyntaxError("trailing backslash");
    const char c = text_[pos_++];
    switch (c) {
      case 'd': case 'D': case 'w': case 'W': case 's': case 'S': return Named(c);
      case 'n': return Literal('\n');
      case 'r': return Literal('\r');
      case 't': return Literal('\t');
      default:
        if (std::isalnum(static_cast<unsigned char>(c))) throw SyntaxError("unsupported escape");
        return Literal(static_cast<unsigned char>(c));
    }
  }

  ByteSet Class() {
    ByteSet set;
    const bool negated = Take('^');
    bool first = true;
    for (;;) {
      if (!More()) throw SyntaxError("missing ]");
      const char c = text_[pos_++];
      if (c == ']' && !first) break;
      first = false;
      if (c == '\\') {
        if (!More()) throw SyntaxError("trailing backslash");
        const char e = Peek();
        if (e == 'd' || e == 'D' || e == 'w' || e == 'W' || e == 's' || e == 'S') {
          ++pos_;
          set |= Named(e);
          continue;
        }
      }
      const unsigned char low = c == '\\' ? static_cast<unsigned char>(ClassEscape()) : static_cast<unsigned char>(c);
      unsigned char high = low;
      if (pos_ + 1 < text_.size() && Peek() == '-' && text_[pos_ + 1] != ']') {
        ++pos_;
        const char h = text_[pos_++];
        high = h == '\\' ? static_cast<unsigned char>(ClassEscape()) : static_cast<unsigned char>(h);
        if (high < low) throw SyntaxError("bad class range");
      }
      for (int b = low; b <= high; ++b) set |= Literal(static_cast<unsigned char>(b));
    }
    return negated ? ~set : set;
  }

  char ClassEscape() {
    const char c = text_[pos_++];
    switch (c) {
      case 'n': return '\n';
      case 'r': return '\r';
      case 't': return '\t';
      default: return c;
    }
  }

  const std::string& text_;
  const bool ignoreCase_;
  size_t pos_ = 0;
  int groups_ = 0;
  std::vector<Instruction> program_;
};

using Slots = std::vector<int>;

struct Thread {
  int pc;
  std::shared_ptr<Slots> slots;
};

// The threads alive at one position, in priority order, each instruction once.
class ThreadList {
 public:
  explicit ThreadList(size_t size) : seen_(size, 0) {}
  void Clear() {
    threads_.clear();
    ++generation_;
  }
  bool Mark(int pc) {
    if (seen_[static_cast<size_t>(pc)] == generation_) return false;
    seen_[static_cast<size_t>(pc)] = generation_;
    return true;
  }
  std::vector<Thread> threads_;

 private:
  std::vector<uint32_t> seen_;
  uint32_t generation_ = 1;
};

}  // namespace

struct TextPattern::Engine {
  std::vector<Instruction> program;
  int groups = 0;
  bool valid = false;

  // Follows jumps, splits and saves from pc at position at; the program's size
  // bounds the depth, not the text.
  void Add(ThreadList& list, int pc, std::shared_ptr<Slots> slots, size_t at, size_t size) const {
    if (!list.Mark(pc)) return;
    const Instruction& in = program[static_cast<size_t>(pc)];
    switch (in.op) {
      case Op::Jump:
        Add(list, in.x, std::move(slots), at, size);
        return;
      case Op::Split:
        Add(list, in.x, slots, at, size);
        Add(list, in.y, std::move(slots), at, size);
        return;
      case Op::Save: {
        auto copy = std::make_shared<Slots>(*slots);
        (*copy)[static_cast<size_t>(in.x)] = static_cast<int>(at);
        Add(list, pc + 1, std::move(copy), at, size);
        return;
      }
      case Op::LineStart:
        if (at == 0) Add(list, pc + 1, std::move(slots), at, size);
        return;
      case Op::LineEnd:
        if (at == size) Add(list, pc + 1, std::move(slots), at, size);
        return;
      default:
        list.threads_.push_back({pc, std::move(slots)});
    }
  }

  bool Run(const std::string& text, bool whole, Slots& found) const {
    const size_t size = text.size();
    ThreadList current(program.size());
    ThreadList next(program.size());
    const auto empty = std::make_shared<Slots>(static_cast<size_t>(2 * groups + 2), -1);
    bool matched = false;
    for (size_t at = 0;; ++at) {
      // A new start at each position, after every older (further left) thread.
      if (!matched && (at == 0 || !whole)) Add(current, 0, empty, at, size);
      if (current.threads_.empty()) break;
      next.Clear();
      for (Thread& thread : current.threads_) {
        const Instruction& in = program[static_cast<size_t>(thread.pc)];
        if (in.op == Op::Match) {
          if (whole && at != size) continue;
          found = *thread.slots;
          matched = true;
          break;  // the threads after it have lower priority
        }
        if (at < size && in.bytes.test(static_cast<unsigned char>(text[at])))
          Add(next, thread.pc + 1, thread.slots, at + 1, size);
      }
      if (at == size) break;
      std::swap(current, next);
    }
    return matched;
  }
};

TextPattern::TextPattern(const std::string& expression, Case letterCase) : engine_(std::make_unique<Engine>()) {
  try {
    engine_->program = Compiler(expression, letterCase == Case::Ignored).Compile(engine_->groups);
    engine_->valid = true;
  } catch (const SyntaxError&) {
    engine_->valid = false;
  }
}

TextPattern::~TextPattern() = default;

bool TextPattern::Valid() const { return engine_->valid; }

bool TextPattern::Find(const std::string& text, std::vector<std::string>& groups) const {
  return Match(text, false, groups);
}

bool TextPattern::MatchWhole(const std::string& text, std::vector<std::string>& groups) const {
  return Match(text, true, groups);
}

bool TextPattern::Match(const std::string& text, bool whole, std::vector<std::string>& groups) const {
  if (!engine_->valid) return false;
  Slots found;
  if (!engine_->Run(text, whole, found)) return false;
  groups.clear();
  for (int g = 1; g <= engine_->groups; ++g) {
    const int begin = found[static_cast<size_t>(2 * g)];
    const int end = found[static_cast<size_t>(2 * g + 1)];
    groups.emplace_back(begin < 0 || end < 0 ? std::string() : text.substr(static_cast<size_t>(begin),
                                                                            static_cast<size_t>(end - begin)));
  }
  return true;
}

}  // namespace tolva
