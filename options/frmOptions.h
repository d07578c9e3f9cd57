#pragma once
#include "core/Globals.h"
#include "platform/ui/Form.h"

class frmOptions : public ui::Form {
public:
    frmOptions() : Form(QStringLiteral("frmOptions")) { SetCaption(QStringLiteral("Options")); }
};

class frmProperties : public ui::Form {
public:
    frmProperties() : Form(QStringLiteral("frmProperties")) { SetCaption(QStringLiteral("Properties")); }
};

class frmAbout1 : public ui::Form {
public:
    frmAbout1() : Form(QStringLiteral("frmAbout1")) { SetCaption(QStringLiteral("About ") + core::AppTitle); }
};

class frmTour : public ui::Form {
public:
    frmTour() : Form(QStringLiteral("frmTour")) {
        setWindowFlag(Qt::Tool);
        SetCaption(core::AppTitle + QStringLiteral(" Tour"));
    }
};
