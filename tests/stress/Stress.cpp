// The kill-point harness: plays real flows of the game headless and kills it with SIGKILL at
// random moments; after each kill a fresh start must show every write the killed run had
// reported durable, and open every stored file cleanly.
//
//   tarvelo-stress --game build/tarvelo --flows tests/stress/flows --kills 1000 [--seed N]
//                  [--work DIR] [--verbose]
//
// The game runs with --trace-stores: each write to a stored file is reported before it is
// made durable (its changes and a commit line) and after (a done line). A write reported done
// must be there after the kill; one that was committing must be there wholly or not at all.
// The fresh start prints every stored file (print-stored) with any problem it had opening it.
// Nothing here knows which files the game keeps: a new stored file that registers itself and
// traces its writes (engine/core/StoredFiles.h) is checked without a change here, and a new
// flow is one more .play file in the flows folder.
//
// Prints `figure kill_points <n> count`, `figure kill_points_lost <n> keys` and
// `figure store_space_needed <KB> KB` (the most the stored files grew in one full flow), and
// exits non-zero when anything was lost or did not open cleanly.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/StoredFiles.h"

namespace fs = std::filesystem;
using tarvelo::UnquoteStored;

namespace {

struct Settings {
  std::string game;
  std::string flows;
  std::string work;
  int kills = 1000;
  uint64_t seed = 0;
  bool verbose = false;
};

using Entries = std::map<std::string, std::string>;  // key -> value text
using State = std::map<std::string, Entries>;        // stored file -> its entries

struct Change {
  enum Kind { Set, Remove, Clear } kind = Set;
  std::string key;
  std::string value;
};

void Apply(Entries& entries, const std::vector<Change>& changes) {
  for (const Change& c : changes) {
    if (c.kind == Change::Clear) {
      entries.clear();
    } else if (c.kind == Change::Remove) {
      entries.erase(c.key);
    } else {
      entries[c.key] = c.value;
    }
  }
}

// Words of a trace or listing line: plain words, and "quoted" ones with their escapes.
bool Words(const std::string& line, std::vector<std::string>& out) {
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    size_t end = i;
    if (line[i] == '"') {
      for (end = i + 1; end < line.size() && line[end] != '"'; ++end) {
        if (line[end] == '\\') ++end;
      }
      if (end >= line.size()) return false;
      std::string text;
      if (!UnquoteStored(std::string_view(line).substr(i, end + 1 - i), text)) return false;
      out.push_back(text);
      i = end + 1;
    } else {
      while (end < line.size() && line[end] != ' ') ++end;
      out.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return true;
}

// Follows the trace of one run into the model of what is durable.
class Trace {
 public:
  explicit Trace(State& model) : model_(model) {}

  void Line(const std::string& line) {
    if (line.rfind("store-", 0) != 0) return;
    std::vector<std::string> w;
    if (!Words(line, w) || w.size() < 2) return;
    const std::string& store = w[1];
    Open& open = open_[store];
    if (w[0] == "store-change" && w.size() >= 3) {
      if (open.committing) open = Open{};  // a new write after one that never finished
      Change c;
      if (w[2] == "set" && w.size() == 5) {
        c = {Change::Set, w[3], w[4]};
      } else if (w[2] == "remove" && w.size() == 4) {
        c = {Change::Remove, w[3], ""};
      } else if (w[2] == "clear") {
        c = {Change::Clear, "", ""};
      } else {
        return;
      }
      open.changes.push_back(std::move(c));
    } else if (w[0] == "store-commit") {
      open.committing = true;
    } else if (w[0] == "store-done") {
      if (open.committing) Apply(model_[store], open.changes);
      ++done_;
      open = Open{};
    } else if (w[0] == "store-failed") {
      open = Open{};
    } else if (w[0] == "store-space" && w.size() == 3) {
      peak_ = std::max(peak_, std::atoll(w[2].c_str()));
    }
  }

  // Writes that were being made durable when the run ended, by stored file.
  std::map<std::string, std::vector<Change>> InFlight() const {
    std::map<std::string, std::vector<Change>> out;
    for (const auto& [store, open] : open_) {
      if (open.committing) out[store] = open.changes;
    }
    return out;
  }
  long long PeakBytes() const { return peak_; }
  int Done() const { return done_; }

 private:
  struct Open {
    std::vector<Change> changes;
    bool committing = false;
  };
  State& model_;
  std::map<std::string, Open> open_;
  long long peak_ = 0;
  int done_ = 0;
};

struct Run {
  int status = 0;  // as waitpid gives it
  bool killed = false;
  double seconds = 0;
  std::vector<std::string> lines;
};

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs the game with `args`; kills it with SIGKILL after `killAfter` seconds (< 0: never).
// Every complete output line goes to `onLine` as it arrives.
Run RunGame(const std::vector<std::string>& args, double killAfter, const std::string& errFile,
            const std::function<void(const std::string&)>& onLine, const std::string& folder = "") {
  Run run;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    std::perror("pipe");
    std::exit(3);
  }
  const double start = Now();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    std::exit(3);
  }
  if (child == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, STDERR_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  std::string pending;
  char buffer[65536];
  bool open = true;
  while (open) {
    int timeout = -1;
    if (killAfter >= 0 && !run.killed) {
      const double left = killAfter - (Now() - start);
      if (left <= 0) {
        kill(child, SIGKILL);
        run.killed = true;
      } else {
        timeout = std::max(1, static_cast<int>(left * 1000));
      }
    }
    pollfd p{pipeFds[0], POLLIN, 0};
    if (poll(&p, 1, timeout) <= 0) continue;
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) {
      open = false;
      break;
    }
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, nl);
      pending.erase(0, nl + 1);
      if (onLine) onLine(line);
      run.lines.push_back(std::move(line));
    }
  }
  close(pipeFds[0]);
  waitpid(child, &run.status, 0);
  // A run that ended before the kill came was not killed at a moment of its own.
  if (run.killed && !(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL)) run.killed = false;
  run.seconds = Now() - start;
  return run;
}

struct Flow {
  std::string path;
  std::vector<std::string> args;  // from its "# args:" line; relative paths from its folder
  double seconds = 0;             // how long a whole run takes
  std::string Folder() const { return fs::path(path).parent_path().string(); }
};

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::vector<Flow> ReadFlows(const std::string& dir, const std::string& work) {
  std::vector<Flow> flows;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".play") continue;
    Flow f;
    f.path = fs::absolute(entry.path()).string();
    std::ifstream in(f.path);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("# args: ", 0) == 0) f.args = Split(line.substr(8));
    }
    flows.push_back(f);
  }
  // Many settings written one after another, so kills land in writes and checkpoints too.
  const std::string writes = work + "/writes.play";
  std::ofstream out(writes);
  out << "# Settings written one after another, several a frame.\n";
  for (int i = 0; i < 300; ++i) {
    const int key = i % 23;
    if (key % 3 == 0) {
      out << "pref-set StressText" << key << " text \"value " << i << ", with a \\ and spaces\"\n";
    } else if (key % 3 == 1) {
      out << "pref-set StressFloat" << key << " float " << i * 0.37 << "\n";
    } else {
      out << "pref-set StressInt" << key << " int " << i * 7919 - 1000000 << "\n";
    }
    if (i % 4 == 3) out << "frames 1\n";
  }
  flows.push_back({writes, {"--scene", "Demo"}, 0});
  std::sort(flows.begin(), flows.end(), [](const Flow& a, const Flow& b) { return a.path < b.path; });
  return flows;
}

struct Fresh {
  bool ok = false;
  State state;
  std::vector<std::string> problems;
};

// A fresh start that only prints what it finds.
Fresh FreshStart(const Settings& s, const std::string& data) {
  Fresh f;
  const Run run = RunGame({s.game, "--headless", "--data-dir", data, "--script", s.work + "/check.play"}, -1,
                          s.work + "/check.err", nullptr);
  bool ended = false;
  for (const std::string& line : run.lines) {
    std::vector<std::string> w;
    if (line == "stored-end") ended = true;
    if (!Words(line, w) || w.empty()) continue;
    if (w[0] == "stored" && w.size() == 4) f.state[w[1]][w[2]] = w[3];
    if (w[0] == "stored-problem" && w.size() == 3) f.problems.push_back(w[1] + ": " + w[2]);
  }
  f.ok = ended && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
  if (!f.ok) f.problems.push_back("the fresh start did not list the stored files (status " + std::to_string(run.status) + ")");
  for (const auto& entry : fs::directory_iterator(data)) {
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
      f.problems.push_back("a stored file was moved aside: " + entry.path().filename().string());
    }
  }
  return f;
}

int Differences(const Entries& a, const Entries& b) {
  int n = 0;
  for (const auto& [key, value] : a) {
    auto it = b.find(key);
    if (it == b.end() || it->second != value) ++n;
  }
  for (const auto& [key, value] : b) n += a.count(key) ? 0 : 1;
  return n;
}

bool ParseArgs(int argc, char** argv, Settings& s) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--game" && next(s.game)) continue;
    if (a == "--flows" && next(s.flows)) continue;
    if (a == "--work" && next(s.work)) continue;
    if (a == "--kills" && next(v)) {
      s.kills = std::atoi(v.c_str());
      continue;
    }
    if (a == "--seed" && next(v)) {
      s.seed = std::strtoull(v.c_str(), nullptr, 10);
      continue;
    }
    if (a == "--verbose") {
      s.verbose = true;
      continue;
    }
    return false;
  }
  if (s.game.empty() || s.flows.empty() || s.kills < 0) return false;
  // Flows run from their own folder: every path given here is made absolute first.
  s.game = fs::absolute(s.game).string();
  s.flows = fs::absolute(s.flows).string();
  if (!s.work.empty()) s.work = fs::absolute(s.work).string();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  s.seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  if (!ParseArgs(argc, argv, s)) {
    std::cerr << "usage: tarvelo-stress --game TARVELO --flows DIR [--kills N] [--seed N] [--work DIR] [--verbose]\n";
    return 2;
  }
  bool ownWork = false;
  if (s.work.empty()) {
    std::string pattern = (fs::temp_directory_path() / "tarvelo-stress-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 3;
    s.work = pattern;
    ownWork = true;
  }
  fs::create_directories(s.work);
  std::ofstream(s.work + "/check.play") << "print-stored\n";
  const std::string data = s.work + "/data";
  fs::remove_all(data);
  std::cout << "kill-point harness: seed " << s.seed << ", " << s.kills << " kills, work folder " << s.work << std::endl;

  std::vector<Flow> flows = ReadFlows(s.flows, s.work);
  State model;
  long long spaceNeeded = 0;
  bool failed = false;

  // Each flow once to its end: it must pass, and it tells how long a run lasts.
  for (Flow& f : flows) {
    std::vector<std::string> args = {s.game, "--headless", "--data-dir", data, "--script", f.path, "--trace-stores"};
    args.insert(args.end(), f.args.begin(), f.args.end());
    long long before = 0;
    std::error_code ec;
    for (const char* suffix : {"prefs.db", "prefs.db-wal", "prefs.db-shm"}) {
      const auto size = fs::file_size(data + "/" + suffix, ec);
      if (!ec) before += static_cast<long long>(size);
    }
    Trace trace(model);
    const Run run = RunGame(args, -1, s.work + "/flow.err", [&](const std::string& l) { trace.Line(l); }, f.Folder());
    f.seconds = run.seconds;
    spaceNeeded = std::max(spaceNeeded, trace.PeakBytes() - before);
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
      std::cerr << "flow " << f.path << " does not pass on its own (status " << run.status << "):\n";
      for (const std::string& line : run.lines) {
        if (line.rfind("store-", 0) != 0) std::cerr << "  " << line << "\n";
      }
      failed = true;
    }
  }
  if (failed) return 1;

  std::mt19937_64 rng(s.seed);
  int kills = 0;
  int lost = 0;
  int unclean = 0;
  int midWrite = 0;  // kills that came while a write was being made durable
  int attempts = 0;
  while (kills < s.kills && attempts < s.kills * 3 + 10) {
    ++attempts;
    const Flow& f = flows[rng() % flows.size()];
    std::vector<std::string> args = {s.game, "--headless", "--data-dir", data, "--script", f.path, "--trace-stores"};
    args.insert(args.end(), f.args.begin(), f.args.end());
    const double at = std::uniform_real_distribution<double>(0.0, f.seconds)(rng);
    Trace trace(model);
    const Run run = RunGame(args, at, s.work + "/flow.err", [&](const std::string& l) { trace.Line(l); }, f.Folder());
    if (!run.killed) continue;  // it ended first; try another moment
    ++kills;

    const Fresh fresh = FreshStart(s, data);
    const auto inFlight = trace.InFlight();
    midWrite += inFlight.empty() ? 0 : 1;
    std::set<std::string> stores;
    for (const auto& [store, entries] : model) stores.insert(store);
    for (const auto& [store, entries] : fresh.state) stores.insert(store);
    int lostHere = 0;
    for (const std::string& store : stores) {
      const Entries none;
      const Entries& have = fresh.state.count(store) ? fresh.state.at(store) : none;
      Entries without = model.count(store) ? model.at(store) : none;
      int miss = Differences(have, without);
      if (auto it = inFlight.find(store); it != inFlight.end() && miss > 0) {
        Entries with = without;
        Apply(with, it->second);
        miss = std::min(miss, Differences(have, with));
      }
      if (miss > 0) {
        std::cout << "kill " << kills << " (" << fs::path(f.path).filename().string() << " at " << at << " s): " << miss
                  << " keys of " << store << " differ from what was written\n";
        for (const auto& [key, value] : without) {
          auto it = have.find(key);
          if (it == have.end() || it->second != value) {
            std::cout << "  " << key << ": wrote " << value << ", found " << (it == have.end() ? "nothing" : it->second)
                      << "\n";
          }
        }
      }
      lostHere += miss;
    }
    for (const std::string& p : fresh.problems) std::cout << "kill " << kills << ": " << p << "\n";
    lost += lostHere;
    unclean += fresh.problems.empty() ? 0 : 1;
    if (s.verbose) {
      std::cout << "kill " << kills << ": " << fs::path(f.path).filename().string() << " at " << at << " s, "
                << trace.Done() << " writes done" << (inFlight.empty() ? "" : ", one committing") << "\n";
    }
    // Go on from what is really there, so one loss is counted once.
    model = fresh.state;
  }

  std::cout << midWrite << " of the kills came while a write was being committed\n";
  std::cout << "figure kill_points " << kills << " count\n"
            << "figure kill_points_lost " << lost << " keys\n"
            << "figure store_space_needed " << (spaceNeeded + 1023) / 1024 << " KB" << std::endl;
  if (ownWork && lost == 0 && unclean == 0) fs::remove_all(s.work);
  if (kills < s.kills) {
    std::cerr << "only " << kills << " of " << s.kills << " runs could be killed before they ended\n";
    return 1;
  }
  if (unclean > 0) std::cerr << unclean << " fresh starts found a stored file that did not open cleanly\n";
  return lost == 0 && unclean == 0 ? 0 : 1;
}
