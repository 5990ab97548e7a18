#pragma once
#include "masterdata/zetRPhoto.h"

// The photo of a clock-in site, for the window that keeps the sites.
class TfrPhotoSede : public TfrPhotoFrame
{
    Q_OBJECT
public:
    explicit TfrPhotoSede(QWidget *parent = nullptr);
    void LoadSitePhoto(int isdzid) { LoadPhoto(isdzid); }
};
