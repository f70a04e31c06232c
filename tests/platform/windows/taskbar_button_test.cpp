// The progress on the taskbar button, as the shell's ITaskbarList3 is told it: a list of the
// calls made, in order, stands in for the shell's own, whose effect no test can see (Wine's
// taskbar draws no progress).
#include "platform/windows/taskbar_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zv::platform::windows {
namespace {

class RecordingList final : public ITaskbarList3 {
  public:
    std::vector<std::string> calls;
    HWND window = nullptr;  // the window every call named, null until one, else the last

    HRESULT STDMETHODCALLTYPE SetProgressValue(HWND w, ULONGLONG done, ULONGLONG total) override {
        window = w;
        calls.push_back("value " + std::to_string(done) + "/" + std::to_string(total));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetProgressState(HWND w, TBPFLAG flags) override {
        window = w;
        calls.push_back("state " + std::to_string(static_cast<int>(flags)));
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE HrInit() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND, HICON, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT*) override { return E_NOTIMPL; }
};

TEST(TaskbarButton, EachStateIsToldToTheShellsList) {
    struct Case {
        ButtonProgress progress;
        std::vector<std::string> calls;
    };
    const std::string none = "state " + std::to_string(TBPF_NOPROGRESS);
    const std::string moving = "state " + std::to_string(TBPF_INDETERMINATE);
    const std::string normal = "state " + std::to_string(TBPF_NORMAL);
    const std::string error = "state " + std::to_string(TBPF_ERROR);
    const Case cases[] = {
        {{ButtonState::Indeterminate, 0}, {moving}},
        {{ButtonState::Normal, 421}, {normal, "value 421/1000"}},
        {{ButtonState::Normal, 1400}, {normal, "value 1000/1000"}},
        {{ButtonState::Error, 0}, {"value 1000/1000", error}},
        {{ButtonState::None, 0}, {none}},
    };
    const HWND window = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));
    for (const Case& c : cases) {
        RecordingList list;
        EXPECT_EQ(show_on_button(list, window, c.progress), S_OK);
        EXPECT_EQ(list.calls, c.calls);
        EXPECT_EQ(list.window, window);
    }
}

// Explorer started anew makes the button anew, blank: the progress last shown goes on it once more,
// through a list made anew; before any progress, and once none is shown, nothing is told.
TEST(TaskbarButton, AButtonMadeAnewShowsTheProgressAgain) {
    std::vector<RecordingList> lists(3);
    std::size_t made = 0;
    TaskbarProgress progress([&]() -> ITaskbarList3* {
        return made < lists.size() ? &lists[made++] : nullptr;
    });
    const HWND window = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));
    progress.button_made_anew(window);
    EXPECT_EQ(made, 0u);

    progress.show(window, {ButtonState::Normal, 420});
    progress.button_made_anew(window);
    ASSERT_EQ(made, 2u);
    const std::string normal = "state " + std::to_string(TBPF_NORMAL);
    EXPECT_EQ(lists[1].calls, (std::vector<std::string>{normal, "value 420/1000"}));
    EXPECT_EQ(lists[1].window, window);
    progress.show(window, {ButtonState::Normal, 700});
    EXPECT_EQ(lists[0].calls.size(), 2u);  // the first list is not used any more
    EXPECT_EQ(lists[1].calls.back(), "value 700/1000");

    progress.show(window, {ButtonState::None, 0});
    progress.button_made_anew(window);
    EXPECT_TRUE(lists[2].calls.empty());
}

}  // namespace
}  // namespace zv::platform::windows
