/*
 * Sets up the shared photo frame for clock-in sites, with their photo store and a 230 x 180
 * picture; loading, showing and saving are inherited.
 */
#include "masterdata/zetRPhotoSede.h"
#include "suite/QzClassRegistry.h"

static QzRegisterClass regPhotoSede(QStringLiteral("TfrPhotoSede"),
                                    [](QWidget *p) -> QWidget * { return new TfrPhotoSede(p); });

TfrPhotoSede::TfrPhotoSede(QWidget *parent)
    : TfrPhotoFrame(TZetPhotoStore::Site(), QSize(230, 180), parent)
{
    setObjectName(QStringLiteral("frPhotoSede"));
    setToolTip(QStringLiteral("Foto della sede"));
}
