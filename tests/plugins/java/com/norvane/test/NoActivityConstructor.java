package com.norvane.test;

/** A class whose constructor does not take the activity. */
public class NoActivityConstructor {
    public NoActivityConstructor(String name) { }
}
