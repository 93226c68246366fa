package com.zamrosa.standins;

import android.content.Intent;

/** What a handset maker's framework may hand back where the API names Intent: a subclass. */
public final class MakerIntent extends Intent {}
