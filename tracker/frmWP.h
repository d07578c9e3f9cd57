#pragma once
// The hidden editor window. It is loaded at start-up and stays for the whole run: the letter merge
// works in its three editors without showing them, and the template viewer shows it read-only. Until
// the frame is ending, closing it only hides it.
#include "platform/ui/Form.h"
#include "platform/ui/Slider.h"
#include "platform/wp/editor/Editor.h"

class frmWP : public ui::Form {
    Q_OBJECT
public:
    frmWP();

    wp::Editor Toc1; // the letter being merged; the editor the viewer shows
    wp::Editor Toc2; // the merged document, growing letter by letter
    wp::Editor Toc3; // the template during a merge
    ui::Slider Slider1;
    ui::Slider Slider2;
    ui::Slider Slider3;
    ui::Slider Slider4;

protected:
    void Form_Activate() override;
    void Form_QueryUnload(int& cancel, int mode) override;
    void Form_Resize() override;
    void paintEvent(QPaintEvent* e) override;

private:
    void Form_Paint();
    void Slider_Change();
};
