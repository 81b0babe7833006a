/*
 * Drives a plug-in instance through its dispatcher: the constructor loads the module and has its
 * entry make the instance, and later requests go out as opcodes. The usual order is prepare,
 * resume, rendering, suspend, with configure for a new format while suspended. resumed_ and
 * editorOpen_ record what is switched on, so the destructor undoes only that. The callback
 * answering the module uses a product name shared by the whole process.
 */
#include "HostedEffect.h"

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <strings.h>

namespace quillora::host {

namespace {

// The module asks for the product name while it is being created, before any
// instance exists to carry it: one host program per process names itself here.
std::atomic<const char*> hostProductName{"quillora"};

// Zero is the answer for every request not handled here, which tells the module that the host does
// not offer it.
vst::intptr hostCallback(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void* ptr,
                         float) {
    switch (opcode) {
    case vst::audioMasterVersion:
        return vst::kVstVersion;
    case vst::audioMasterGetProductString:
    case vst::audioMasterGetVendorString:
        if (ptr != nullptr)
            std::strcpy(static_cast<char*>(ptr), opcode == vst::audioMasterGetProductString
                                                     ? hostProductName.load()
                                                     : "Harrowmere");
        return 1;
    default:
        return 0;
    }
}

} // namespace

HostedEffect::HostedEffect(const std::string& modulePath, const char* productName)
    : module_(std::make_unique<ModuleLoader>(modulePath)) {
    // Only the pointer is stored, and a later HostedEffect replaces the name for instances already
    // running too.
    hostProductName = productName;
    if (!module_->loaded())
        throw std::runtime_error("cannot load the module: " + module_->error());
    // The module may call hostCallback before this returns, while effect_ is still null.
    effect_ = module_->entry()(&hostCallback);
    if (effect_ == nullptr || effect_->magic != vst::kEffectMagic)
        throw std::runtime_error(modulePath + ": the module made no effect instance");
    if (effect_->processReplacing == nullptr || effect_->numOutputs < 2)
        throw std::runtime_error(modulePath + ": the effect cannot render stereo output");
}

HostedEffect::~HostedEffect() {
    if (effect_ != nullptr) {
        // Editor and processing stop before effClose. module_ is destroyed after this body, so the
        // plug-in's code stays loaded for these calls.
        closeEditor();
        suspend();
        dispatch(vst::effClose);
    }
}

vst::intptr HostedEffect::dispatch(vst::int32 opcode, vst::int32 index, vst::intptr value,
                                   void* ptr, float opt) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

// Rate and block size go out before effOpen, so the instance has them when it opens.
void HostedEffect::prepare(double sampleRate, int blockSize) {
    configure(sampleRate, blockSize);
    dispatch(vst::effOpen);
}

void HostedEffect::configure(double sampleRate, int blockSize) {
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    dispatch(vst::effSetBlockSize, 0, blockSize);
}

void HostedEffect::resume() {
    dispatch(vst::effMainsChanged, 0, 1);
    resumed_ = true;
}

void HostedEffect::suspend() {
    // Sent only after a resume, so repeated calls, or the destructor after a suspend, send nothing
    // more.
    if (resumed_)
        dispatch(vst::effMainsChanged, 0, 0);
    resumed_ = false;
}

void HostedEffect::selectProgram(int number) {
    dispatch(vst::effSetProgram, 0, number);
}

std::string HostedEffect::text(vst::int32 opcode, vst::int32 index) {
    // Far more room than any plug-in may use, and terminated whatever it does.
    char buffer[256] = {};
    // The buffer starts zeroed, so a plug-in that writes nothing yields an empty string.
    dispatch(opcode, index, 0, buffer);
    buffer[sizeof(buffer) - 1] = '\0';
    return buffer;
}

int HostedEffect::currentProgram() {
    return static_cast<int>(dispatch(vst::effGetProgram));
}

std::string HostedEffect::programName() {
    return text(vst::effGetProgramName, 0);
}

std::string HostedEffect::programName(int number) {
    return text(vst::effGetProgramNameIndexed, number);
}

void HostedEffect::renameProgram(const std::string& name) {
    // dispatch wants a writable pointer, so the plug-in gets a copy that lives only for this call.
    std::string copy = name;
    dispatch(vst::effSetProgramName, 0, 0, copy.data());
}

std::string HostedEffect::parameterName(int index) {
    return text(vst::effGetParamName, index);
}

std::string HostedEffect::parameterDisplay(int index) {
    return text(vst::effGetParamDisplay, index);
}

// Asks the plug-in for one name after another; if names repeat, the lowest index wins.
int HostedEffect::findParameter(const std::string& name) {
    for (int i = 0; i < parameterCount(); ++i)
        if (strcasecmp(parameterName(i).c_str(), name.c_str()) == 0)
            return i;
    return -1;
}

// The plug-in points rect at its own rectangle. Without one, width and height are left alone; a
// size that is not positive is still written to them before the answer is false.
bool HostedEffect::editorSize(int& width, int& height) {
    vst::ERect* rect = nullptr;
    if (!hasEditor() || dispatch(vst::effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr)
        return false;
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
    return width > 0 && height > 0;
}

// A call while the editor is open sends nothing and returns true, ignoring the new parent.
bool HostedEffect::openEditor(void* parent) {
    if (!hasEditor() || editorOpen_)
        return editorOpen_;
    editorOpen_ = dispatch(vst::effEditOpen, 0, 0, parent) != 0;
    return editorOpen_;
}

void HostedEffect::closeEditor() {
    if (editorOpen_)
        dispatch(vst::effEditClose);
    editorOpen_ = false;
}

void HostedEffect::idleEditor() {
    if (editorOpen_)
        dispatch(vst::effEditIdle);
}

} // namespace quillora::host
