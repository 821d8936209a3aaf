// The library's .queue.lock as another program (or anyone) left it: what
// it names, and taking and releasing it over whatever it holds.
#include <unistd.h>

#include "app/model/queue_lock.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text = fuzz::text(data, size);
  if (auto h = queue::holder(text)) FUZZ_CHECK(!h->app.empty() || text.find("\"app\"") != std::string_view::npos);

  auto library = fuzz::scratch() / "library";
  std::filesystem::remove_all(library);
  auto path = library / ".queue.lock";
  fuzz::put(path, text);
  const pid_t own = getpid();
  std::string said;
  queue::LockState state = queue::take_lock(library, own, &said);
  if (state.kind == queue::LockState::Ours) {
    auto now = queue::holder(fuzz::bytes(path));
    FUZZ_CHECK(now && now->pid == own && now->app == queue::kLabel, fuzz::bytes(path));
  } else {
    FUZZ_CHECK(fuzz::bytes(path) == text, "a lock held by another was changed");
  }
  queue::release_lock(library, own);
  if (state.kind == queue::LockState::Ours) FUZZ_CHECK(!std::filesystem::exists(path), "our lock stayed");
  return 0;
}
