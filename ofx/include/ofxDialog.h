#ifndef OFX_DIALOG_H
#define OFX_DIALOG_H
/* The dialog suite: a plug-in asks to be called back on the host's user-interface thread, where
   it may open a window of its own. */

#include "ofxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kOfxDialogSuite "OfxDialogSuite"

/* Sent on the user-interface thread after a request through the suite. */
#define kOfxActionDialog "OfxActionDialog"

typedef struct OfxDialogSuiteV1 {
    OfxStatus (*RequestDialog)(void* user_data);
    OfxStatus (*NotifyRedrawPending)(void);
} OfxDialogSuiteV1;

#ifdef __cplusplus
}
#endif

#endif
