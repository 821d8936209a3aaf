// Sound Recorder's CloudRecordings.db as any file at all (its first byte
// chooses a regular file of the other bytes, a FIFO, a link to /dev/zero or
// a folder), read the way the intake and the add sheet read it: through
// voice_memos::Database on its helper thread, with the memos beside it
// listed, tested for the intake and offered by the sheet.
#include <sys/stat.h>
#include <unistd.h>

#include "app/model/add_sheet.h"
#include "app/model/queue_intake.h"
#include "app/model/voice_memos.h"
#include "core/unicode.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  const fs::path folder = fuzz::scratch() / "org.gnome.SoundRecorder";
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder);
  const fs::path db = folder / "CloudRecordings.db";
  std::string_view body = size > 0 ? fuzz::text(data + 1, size - 1) : std::string_view();
  switch (size > 0 ? data[0] % 4 : 0) {
    case 0: fuzz::put(db, body); break;
    case 1:
      if (::mkfifo(db.c_str(), 0600) != 0) fuzz::broken("mkfifo");
      break;
    case 2: fs::create_symlink("/dev/zero", db); break;
    default: fs::create_directories(db); break;
  }
  for (const char* name : {"20270101 090000.m4a", "x.ogg", "20270102 100000 empty.wav"})
    fuzz::put(folder / name, std::string_view(name).ends_with("empty.wav") ? "" : "audio");

  voice_memos::Database database;
  // Small bounds, so that a slow file is refused well within the run's timeout.
  database.bounds = {.rows = 10'000, .name_bytes = 4096, .time = std::chrono::milliseconds(1500)};
  database.say = [](const std::string&) {};
  const voice_memos::Rows* rows = database.rows(folder);
  if (!rows) {
    database.settle();
    rows = database.rows(folder);
  }
  FUZZ_CHECK(rows, "the database was not read once settled");
  FUZZ_CHECK(rows->size() <= database.bounds.rows);

  auto memos = voice_memos::list(folder, nullptr, rows);
  FUZZ_CHECK(memos, "the folder did not list");
  FUZZ_CHECK(memos->size() == 3, std::to_string(memos->size()));
  const voice_memos::When since{2000, 1, 1, 0, 0, 0, 0};
  for (const VoiceMemo& m : *memos) {
    if (m.duration) FUZZ_CHECK(voice_memos::plausible_length(*m.duration), std::to_string(*m.duration));
    bool eligible = queue::is_eligible(m, since, 0, {});
    if (eligible) FUZZ_CHECK(m.regular && m.local && m.duration);
    FUZZ_CHECK(unicode::valid_utf8(voice_memos::detail(m, 1)));
    FUZZ_CHECK(unicode::valid_utf8(voice_memos::when(m.recorded, 2027)));
  }

  add_sheet::State sheet = add_sheet::offered(folder, {}, moment::now(), nullptr, &database);
  FUZZ_CHECK(!sheet.waiting, "the sheet waits for a database read already");
  FUZZ_CHECK(sheet.memos.size() == 3);
  for (const fs::path& p : sheet.picked) {
    bool offered = false;
    for (const VoiceMemo& m : sheet.memos) offered |= m.path == p && add_sheet::can_tick(m);
    FUZZ_CHECK(offered, "a memo ticked that cannot be taken");
  }
  return 0;
}
