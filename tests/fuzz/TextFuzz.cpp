// libFuzzer target for the text routines and the progress-script reader:
// any input must come back without a crash, a hang or undefined behaviour,
// and the documented invariants must hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "progress/ProgressScript.h"
#include "support/Text.h"

namespace {

// Splits the input into up to eleven texts at NUL bytes: a template and ten
// arguments.
std::wstring Take(const uint8_t*& data, size_t& size) {
  std::wstring text;
  while (size > 0) {
    uint8_t c = *data++;
    --size;
    if (c == 0) break;
    text.push_back(static_cast<wchar_t>(c));
  }
  return text;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring texts[11];
  for (auto& t : texts) t = Take(data, size);
  const std::wstring& tmpl = texts[0];

  std::wstring expanded = support::ExpandEscapes(tmpl);
  // Every escape consumes its backslash, so the text never grows.
  Check(expanded.size() <= tmpl.size());
  if (tmpl.find(L'\\') == std::wstring::npos) Check(expanded == tmpl);

  const std::vector<std::wstring> args(std::begin(texts) + 1, std::end(texts));
  std::wstring replaced = support::ReplacePlaceholders(tmpl, args);
  Check(support::FillTemplate(tmpl, args) == support::ExpandEscapes(replaced));

  for (const auto& step : progress::ParseProgressScript(tmpl)) {
    Check(step.percent >= 0 && step.percent <= 100);
  }
  return 0;
}
