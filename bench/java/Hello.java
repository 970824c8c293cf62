// The floor of the launch benchmark: a JVM that starts, prints one line and ends.
public final class Hello {
    public static void main(String[] args) {
        System.out.println("hello");
    }
}
