#pragma once
// The application object: all interface state kept from one frame to the next, and the frame
// cycle around the drawing. Built once before the first frame; only the interface thread
// touches it. It keeps no handle to the toolkit, the window or any thread.
#include <filesystem>
#include <string>
#include <vector>

#include "download/job/job_status.h"
#include "download/job/output_format.h"
#include "download/job/shared_job.h"
#include "ui/particle.h"

namespace zv::app {

class DownloaderApp {
  public:
    // `folder` and `format` come from the settings; every other field starts as below.
    DownloaderApp(std::filesystem::path folder, job::OutputFormat format);

    // One frame, between the toolkit's new frame and its render, with the toolkit's current
    // context: draws the whole screen and handles this frame's input. Returns whether the next
    // frame must be drawn at once (a job runs or something moves); otherwise the shell waits
    // for input.
    bool frame();

    std::string url;                      // the link as typed or pasted
    std::filesystem::path folder;         // output folder of the next job
    job::OutputFormat format;             // format of the next job
    std::vector<ui::Particle> particles;  // confetti still on screen
    job::JobStatus status = job::Idle{};
    job::SharedJobHandle job = job::make_shared_job();  // the record the panel reads
    bool format_menu_open = false;
    double format_menu_toggled_at = 0.0;  // frame time of the last toggle
    double error_flash_at = -10.0;        // frame time of the last shake; none at start-up
    float shown_progress = 0.0f;          // the bar's smoothed fraction
    bool celebrated = false;              // the done bar has burst into confetti
};

}  // namespace zv::app
