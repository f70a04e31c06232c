#include "app/system_renderers.h"

#include <d3d11.h>
#include <d3dcompiler.h>
#include <dxgi.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3native.h>
#include <backends/imgui_impl_dx11.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "platform/windows/com_pointer.h"

namespace zv::app {
namespace {

using platform::windows::ComPointer;

// A function of a System32 library, loaded when the renderer is first asked for: linked in,
// Direct3D's libraries would load at every start, which the OpenGL paths never need (under Wine
// each one starts Wine's Direct3D, 50 to 250 ms). Null when the system lacks it. The library
// stays loaded for the process.
template <class Function>
Function system_function(const wchar_t* library_name, const char* name) {
    HMODULE library = LoadLibraryExW(library_name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN device_maker() {
    return system_function<PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN>(
        L"d3d11.dll", "D3D11CreateDeviceAndSwapChain");
}

std::string failure_words(const char* what, HRESULT result) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    return std::string(what) + " (" + code + ")";
}

// Direct3D 11 through the toolkit's backend, on a window without an OpenGL context. The backend
// draws what the OpenGL ones draw (the same four-channel atlas, white with the coverage as alpha,
// and the same blending), but samples the atlas with filtering and sets its viewport to the
// toolkit's logical size: a command at the head of every draw list swaps in pixel-for-pixel
// sampling and the framebuffer's viewport, and the clip rectangles are scaled to device pixels as
// the OpenGL backends do themselves.
class D3d11Renderer final : public Renderer {
  public:
    // The graphics driver first; where it has no Direct3D 11 of level 10 or more (the toolkit's
    // shaders are of model 4), Windows' software rasteriser, WARP, which every Windows 10 and 11
    // has.
    static Result<std::unique_ptr<Renderer>> open(HWND window) {
        const PFN_D3D11_CREATE_DEVICE_AND_SWAP_CHAIN make_device = device_maker();
        if (make_device == nullptr)
            return Error{"Direct3D 11 is missing (d3d11.dll)"};
        DXGI_SWAP_CHAIN_DESC description{};
        description.BufferCount = 2;
        description.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        description.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        description.OutputWindow = window;  // its client area gives the first size
        description.SampleDesc.Count = 1;
        description.Windowed = TRUE;
        description.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
        constexpr D3D_FEATURE_LEVEL LEVELS[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1,
                                                D3D_FEATURE_LEVEL_10_0};
        HRESULT result = E_FAIL;
        for (const D3D_DRIVER_TYPE type : {D3D_DRIVER_TYPE_HARDWARE, D3D_DRIVER_TYPE_WARP}) {
            std::unique_ptr<D3d11Renderer> renderer(new D3d11Renderer());
            result = make_device(
                nullptr, type, nullptr, 0, LEVELS, static_cast<UINT>(std::size(LEVELS)),
                D3D11_SDK_VERSION, &description, renderer->chain_.out(), renderer->device_.out(),
                nullptr, renderer->context_.out());
            if (FAILED(result))
                continue;
            // Alt+Enter would make the window full screen behind GLFW's back.
            ComPointer<IDXGIFactory> factory;
            if (SUCCEEDED(renderer->chain_->GetParent(__uuidof(IDXGIFactory), factory.out_void())))
                factory->MakeWindowAssociation(window, DXGI_MWA_NO_ALT_ENTER);
            return std::unique_ptr<Renderer>(std::move(renderer));
        }
        return Error{failure_words("Direct3D 11 could not start", result)};
    }

    bool start(ImGuiIO& io) override {
        if (!ImGui_ImplDX11_Init(device_.get(), context_.get()))
            return false;
        started_ = true;
        D3D11_SAMPLER_DESC sampler{};
        sampler.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
        sampler.AddressU = sampler.AddressV = sampler.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
        sampler.ComparisonFunc = D3D11_COMPARISON_ALWAYS;
        if (FAILED(device_->CreateSamplerState(&sampler, nearest_.out())))
            return false;
        return upload_fonts(io);
    }

    void stop() override {
        if (started_)
            ImGui_ImplDX11_Shutdown();
        started_ = false;
    }

    void new_frame() override { ImGui_ImplDX11_NewFrame(); }

    void reload_fonts(ImGuiIO& io) override {
        // The backend's atlas texture is made only with its other objects.
        ImGui_ImplDX11_InvalidateDeviceObjects();
        upload_fonts(io);
    }

    // Whole frames always: a swap chain's buffers hold no picture to keep between presents.
    bool present(ImDrawData* data, int fb_width, int fb_height, ImU32 fill_colour,
                 PixelBox) override {
        // A minimised window has no buffers to draw into.
        if (fb_width <= 0 || fb_height <= 0)
            return false;
        if (fb_width != width_ || fb_height != height_ || target_.get() == nullptr) {
            if (!resize(fb_width, fb_height))
                return false;
        }
        ID3D11RenderTargetView* target = target_.get();
        context_->OMSetRenderTargets(1, &target, nullptr);
        const ImVec4 fill = ImGui::ColorConvertU32ToFloat4(fill_colour);
        const float colour[4] = {fill.x, fill.y, fill.z, fill.w};
        context_->ClearRenderTargetView(target, colour);
        data->ScaleClipRects(data->FramebufferScale);
        for (int i = 0; i < data->CmdListsCount; ++i) {
            ImDrawCmd own_state;
            own_state.UserCallback = apply_own_state;
            own_state.UserCallbackData = this;
            data->CmdLists[i]->CmdBuffer.push_front(own_state);
        }
        ImGui_ImplDX11_RenderDrawData(data);
        // Waits for the display's refresh, as the OpenGL swap does; the frame pacer spaces the
        // frames themselves.
        chain_->Present(1, 0);
        return false;
    }

  private:
    D3d11Renderer() = default;

    static void apply_own_state(const ImDrawList* /*list*/, const ImDrawCmd* command) {
        auto* self = static_cast<D3d11Renderer*>(command->UserCallbackData);
        ID3D11SamplerState* sampler = self->nearest_.get();
        self->context_->PSSetSamplers(0, 1, &sampler);
        self->context_->RSSetViewports(1, &self->viewport_);
    }

    bool upload_fonts(ImGuiIO& io) {
        if (!ImGui_ImplDX11_CreateDeviceObjects())
            return false;
        io.Fonts->ClearTexData();  // the pixels now live in the texture
        return true;
    }

    // The buffers follow the window's framebuffer; the target view must go first.
    bool resize(int width, int height) {
        target_.reset();
        if (FAILED(chain_->ResizeBuffers(0, static_cast<UINT>(width), static_cast<UINT>(height),
                                         DXGI_FORMAT_UNKNOWN, 0)))
            return false;
        ComPointer<ID3D11Texture2D> buffer;
        if (FAILED(chain_->GetBuffer(0, __uuidof(ID3D11Texture2D), buffer.out_void())) ||
            FAILED(device_->CreateRenderTargetView(buffer.get(), nullptr, target_.out())))
            return false;
        width_ = width;
        height_ = height;
        viewport_ = D3D11_VIEWPORT{0.0f, 0.0f, static_cast<float>(width),
                                   static_cast<float>(height), 0.0f, 1.0f};
        return true;
    }

    ComPointer<IDXGISwapChain> chain_;
    ComPointer<ID3D11Device> device_;
    ComPointer<ID3D11DeviceContext> context_;
    ComPointer<ID3D11SamplerState> nearest_;
    ComPointer<ID3D11RenderTargetView> target_;
    D3D11_VIEWPORT viewport_{};
    int width_ = 0;
    int height_ = 0;
    bool started_ = false;
};

void no_api_hints() { glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API); }

Result<std::unique_ptr<Renderer>> open_d3d11(GLFWwindow* window) {
    HWND handle = glfwGetWin32Window(window);
    if (handle == nullptr)
        return Error{"the window has no Windows handle"};
    return D3d11Renderer::open(handle);
}

}  // namespace

std::vector<RendererKind> system_renderer_kinds() {
    return {{"d3d11", false, no_api_hints, open_d3d11}};
}

}  // namespace zv::app

// The toolkit's backend compiles its two shaders with this function, which the program defines
// itself so that the shader compiler's library is loaded only for the Direct3D renderer (see
// system_function). Interface thread only, as the backend.
extern "C" HRESULT WINAPI D3DCompile(const void* data, SIZE_T data_size, const char* filename,
                                     const D3D_SHADER_MACRO* defines, ID3DInclude* include,
                                     const char* entrypoint, const char* target, UINT flags1,
                                     UINT flags2, ID3DBlob** shader, ID3DBlob** error_messages) {
    static const pD3DCompile compile =
        zv::app::system_function<pD3DCompile>(L"d3dcompiler_47.dll", "D3DCompile");
    if (compile == nullptr)
        return E_NOTIMPL;
    return compile(data, data_size, filename, defines, include, entrypoint, target, flags1, flags2,
                   shader, error_messages);
}
