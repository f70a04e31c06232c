#pragma once
// What a screen reader says of the job without the focus moving: what a sighted user sees
// happen in the panel. Interface thread; the caller hands over its own clock's time, so that a
// test holds it.
#include <optional>
#include <string>
#include <vector>

namespace zv::app {

// The job as the panel shows it in one frame.
struct JobView {
    enum class Phase { Idle, Running, Done, Failed, Cancelled };
    Phase phase = Phase::Idle;
    std::string stage;              // the step's headline while running: "ANALYSE DU LIEN"
    std::optional<float> fraction;  // the bar's shown fraction; none while unmeasured
    std::string outcome;            // the done or error line, whole
    double copied_at = -1.0;        // time of the last copy of the error line
    bool folder_unshown = false;    // nothing could open the finished job's folder
    bool operator==(const JobView&) const = default;
};

// Progress is spoken at each tenth, at most once in this many seconds.
inline constexpr double PROGRESS_ANNOUNCE_INTERVAL = 5.0;

class Announcer {
  public:
    // The texts to say for the change from the last view to `view`, seen at `now` seconds: a
    // job's start by its first step, each new step, the progress by tenths ("40 %"), the outcome
    // ("TERMINÉ  …", "ERREUR  …", "ANNULÉ"), "COPIÉ", and that nothing could open the folder.
    // Empty when nothing changed that is said.
    std::vector<std::string> follow(const JobView& view, double now);

  private:
    JobView last_;
    std::string stage_said_;
    int tenths_said_ = 0;
    double progress_said_at_ = 0.0;
};

}  // namespace zv::app
