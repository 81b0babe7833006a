/*
 * Drives the plug-in's editor on the headless back-end with pointer, wheel and text input, and
 * idles after each gesture so that the editor can act on it before a test looks. Gestures go to
 * the window that opening the editor puts into `parent_`, so `open()` must come first.
 */
#include "HeadlessEditor.h"

#include "plugin/CreateEffect.h"

#include <gtest/gtest.h>

namespace quillora::test {

HeadlessEditor::HeadlessEditor() : plugin_(&createEffect, "Ivyhall Studio") {
    plugin_.start();
}

HeadlessEditor::~HeadlessEditor() {
    close();
}

void HeadlessEditor::open() {
    ASSERT_EQ(plugin_.dispatch(vst::effEditOpen, 0, 0, &parent_), 1);
    ASSERT_NE(parent_.window, nullptr);
    // A failed assertion above returns early and leaves this false, so the destructor sends no
    // close.
    open_ = true;
    idle();
}

void HeadlessEditor::close() {
    if (open_)
        plugin_.dispatch(vst::effEditClose);
    open_ = false;
    // `window()` dereferences this pointer; no gesture may follow until the editor is opened
    // again.
    parent_.window = nullptr;
}

void HeadlessEditor::idle() {
    plugin_.dispatch(vst::effEditIdle);
}

void HeadlessEditor::press(int x, int y, int buttons) {
    window().mouseMove(x, y, 0);
    window().mouseDown(x, y, buttons);
    idle();
}

void HeadlessEditor::moveTo(int x, int y, int buttons) {
    window().mouseMove(x, y, buttons);
    idle();
}

void HeadlessEditor::release(int x, int y, int buttons) {
    window().mouseUp(x, y, buttons);
    idle();
}

void HeadlessEditor::wheel(int x, int y, float distance) {
    window().mouseMove(x, y, 0);
    window().wheel(x, y, distance);
    idle();
}

void HeadlessEditor::typeAndEnter(const std::string& text) {
    ASSERT_TRUE(window().isTextEditOpen());
    window().type(text);
    window().pressEnter();
    idle();
}

} // namespace quillora::test
