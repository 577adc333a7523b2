package com.norvane.test;

import android.app.Activity;

/** A class whose constructor throws. */
public class ThrowingConstructor {
    public ThrowingConstructor(Activity activity) {
        throw new IllegalArgumentException("no band service");
    }
}
