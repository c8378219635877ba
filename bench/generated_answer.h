// A DATASET answer made while it is read, so that no copy of it need exist:
// three classes (Order rows of 8 fields, Customer rows with a Parent and
// escapes in their attributes, Note rows whose text holds "]]>" and so spans
// two CDATA sections), each class's objects in a run after a comment, as the
// creator writes them. ZTXML_BENCH_ANSWER_MB sets the size (16 MB by default,
// for a quick run); the measurements take 100-300 MB.
#ifndef ZTXML_BENCH_GENERATED_ANSWER_H
#define ZTXML_BENCH_GENERATED_ANSWER_H

#include <cstdio>
#include <cstdlib>
#include <streambuf>
#include <string>

namespace bench {

// The size ZTXML_BENCH_ANSWER_MB asks for, in bytes.
inline std::size_t answerBytes() {
  const char* asked = std::getenv("ZTXML_BENCH_ANSWER_MB");
  const long mb = asked != nullptr ? std::atol(asked) : 0;
  return static_cast<std::size_t>(mb > 0 ? mb : 16) << 20;
}

class GeneratedAnswer : public std::streambuf {
 public:
  static constexpr std::size_t kRunRows = 50000;  // rows of one class in a run

  explicit GeneratedAnswer(std::size_t bytes) : left_(bytes) {
    piece_ =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATASET Version=\"1.0\" Separator=\"|\">\n"
        "<SCHEMA>\n<CLASS Name=\"Order\">\n";
    for (const char* m : {"id", "customer", "city", "date", "amount", "quantity", "flag", "note"}) {
      piece_ += std::string("  <DATAMEMBER Type=\"STRING\" Name=\"") + m + "\"/>\n";
    }
    piece_ +=
        "</CLASS>\n<CLASS Name=\"Customer\">\n  <DATAMEMBER Type=\"STRING\" Name=\"name\"/>\n"
        "  <DATAMEMBER Type=\"INT\" Name=\"age\"/>\n  <PARENT Class=\"Order\"/>\n</CLASS>\n"
        "<CLASS Name=\"Note\">\n  <DATAMEMBER Type=\"STRING\" Name=\"text\"/>\n</CLASS>\n"
        "<PACKAGES_USED>\n  <![CDATA[]]>\n</PACKAGES_USED>\n</SCHEMA>\n<DATA>\n";
    setg(&piece_[0], &piece_[0], &piece_[0] + piece_.size());
  }

  std::size_t rows() const { return rows_; }
  std::size_t orderRows() const { return orderRows_; }

  // The whole answer as one string.
  static std::string text(std::size_t bytes) {
    GeneratedAnswer answer(bytes);
    std::string all;
    all.reserve(bytes + (1 << 16));
    for (;;) {
      all.append(answer.gptr(), static_cast<std::size_t>(answer.egptr() - answer.gptr()));
      if (answer.underflow() == traits_type::eof()) return all;
    }
  }

 protected:
  int_type underflow() override {
    if (done_) return traits_type::eof();
    piece_.clear();
    while (piece_.size() < (1u << 16) && left_ > 0) {
      const std::size_t before = piece_.size();
      appendRow();
      const std::size_t n = piece_.size() - before;
      left_ = left_ > n ? left_ - n : 0;
    }
    if (left_ == 0 && piece_.size() < (1u << 16)) {
      piece_ += " </DATA>\n</DATASET>\n";
      done_ = true;
    }
    setg(&piece_[0], &piece_[0], &piece_[0] + piece_.size());
    return traits_type::to_int_type(piece_[0]);
  }

 private:
  void appendRow() {
    static const char* const kClasses[] = {"Order", "Customer", "Note"};
    static const char* const kCities[] = {"Berlin", "Lyon", "Porto", "Graz", "Oslo"};
    const std::size_t run = rows_ / kRunRows;
    const std::size_t r = rows_++;
    char row[320];
    int n = 0;
    if (r % kRunRows == 0) {
      n = std::snprintf(row, sizeof row, "\n  <!--%s, %zu objects-->\n\n", kClasses[run % 3],
                        kRunRows);
      piece_.append(row, static_cast<std::size_t>(n));
    }
    switch (run % 3) {
      case 0:
        ++orderRows_;
        n = std::snprintf(row, sizeof row,
                          "  <OBJECT Class=\"Order\" Id=\"%zu\">\n    <![CDATA[%zu|Customer "
                          "%zu|%s|2024/%02zu/%02zu|%zu.%02zu|%zu|%c|%s]]>\n  </OBJECT>\n",
                          r + 1, r + 1, r % 9973, kCities[r % 5], r % 12 + 1, r % 28 + 1,
                          r % 100000, r % 100, r % 50, r % 3 == 0 ? 'Y' : 'N',
                          r % 4 == 0 ? "rush\x7fgift" : "");
        break;
      case 1:
        n = std::snprintf(row, sizeof row,
                          "  <OBJECT Class=\"Customer\" Id=\"c%zu&amp;%zu\" Parent=\"%zu\" "
                          "Modified=\"true\">\n    <![CDATA[Ann &lt; \"%zu\"|%zu]]>\n  </OBJECT>\n",
                          r, r % 7, r / 2, r, r % 90);
        break;
      default:
        n = std::snprintf(row, sizeof row,
                          "  <OBJECT Class=\"Note\" Id=\"n%zu\">\n    <![CDATA[a]]]><![CDATA[]>b "
                          "%zu <tag> & more]]>\n  </OBJECT>\n",
                          r, r);
        break;
    }
    piece_.append(row, static_cast<std::size_t>(n));
  }

  std::string piece_;
  std::size_t left_;
  std::size_t rows_ = 0;
  std::size_t orderRows_ = 0;
  bool done_ = false;
};

}  // namespace bench

#endif  // ZTXML_BENCH_GENERATED_ANSWER_H
